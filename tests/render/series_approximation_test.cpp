/*
 * Checks the series that lets pixels skip the first iterations, by comparing it with direct
 * iteration in MPFR. A View builds an exact orbit and a request around it; a test adjusts the
 * request, calls FindSeries, and lets Error measure the result at a pixel that is no probe. Other
 * tests compare the coefficients with a plain recurrence, or check where the search ends: at a
 * failing probe, at an escape, at the end of the orbit or at a stop.
 */
#include "render/series_approximation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/mpfr_number.h"

namespace {

using Exact = complex<MpfrNumber>;

long double ToLongDouble(floatexp value) {
    return std::ldexp(static_cast<long double>(value.val), static_cast<int>(value.exp));
}

// A view of the Mandelbrot formula, 2^radiusExp around c, whose orbit throws when it is read beyond its end.
class View {
public:
    View(int power, complex<double> c, int radiusExp, int iterations) : m_c{c.re, c.im}, m_radiusExp(radiusExp) {
        // Two orbits 2^radiusExp apart agree in that many leading bits, which cancel in Error. A
        // radius of 2^-100 gives 300 bits, so about 200 are left for the difference.
        mpfr_set_default_prec(200 - radiusExp);
        // Builds the binomial coefficients from 1 to power - 1, each from the one before: for
        // power 4 they are 4, 4·3/2 = 6 and 6·2/3 = 4.
        for (int k = 1; k < power; ++k) m_binomial.push_back((k > 1 ? m_binomial.back() : 1) * (power - k + 1) / k);
        for (Exact z; std::ssize(orbit) < iterations;) {
            z = (z ^ power) + m_c;
            orbit.push_back({static_cast<double>(z.re.ToLongDouble()), static_cast<double>(z.im.ToLongDouble())});
        }
        request.formula.power = power;
        request.binomial = m_binomial;
        request.maxIterations = iterations;
        // The length is one more than the stored values, as for an orbit that ends without an
        // escape.
        request.orbitLength = iterations + 1;
        const auto probes = ProbePixels({0, 0, 64, 36});
        for (int i = 0; i < PROBE_COUNT; ++i) {
            request.probeOffsets[i] = Offset((probes[i].x - 32) / 32.0, (probes[i].y - 18) / 32.0);
        }
    }

    // How far the series is from direct iteration at a pixel that is no probe, relative to that pixel's delta.
    long double Error(const Series& series) const {
        const complex<floatexp> dc = Offset(0.75, -0.5);
        complex<floatexp> sum = complex<floatexp>{series.re[0], series.im[0]} * dc;
        for (int k = 1; k < request.terms; ++k) sum += complex<floatexp>{series.re[k], series.im[k]} * (dc ^ (k + 1));

        Exact c{0.75, -0.5};
        // Scaling by a power of two inside MPFR is exact and also works for 2^-4000, which a
        // double would turn into zero.
        for (MpfrNumber* part : {&c.re, &c.im}) mpfr_mul_2si(part->Get(), part->Get(), m_radiusExp, MPFR_RNDN);
        c += m_c;
        Exact reference, pixel;
        for (int i = 0; i < series.skip; ++i) {
            reference = (reference ^ request.formula.power) + m_c;
            pixel = (pixel ^ request.formula.power) + c;
        }
        const long double x = (pixel - reference).re.ToLongDouble(), y = (pixel - reference).im.ToLongDouble();
        return std::hypot(ToLongDouble(sum.re) - x, ToLongDouble(sum.im) - y) / std::hypot(x, y);
    }

    std::vector<complex<floatexp>> orbit;
    std::atomic<bool> stop = false;
    std::atomic<int> passes = 0;
    // The request uses the flag and the counter above, so they are declared first. The lambda
    // keeps a pointer to this View, which stays valid because the atomics make a View impossible
    // to copy.
    SeriesRequest request{.formula = {},
                          .binomial = {},
                          .terms = 10,
                          .tolerance = 1e-5,
                          .bailoutSquared = 10000,
                          .orbit = [this](int index) { return orbit.at(index); },
                          .probeOffsets = {},
                          .stop = stop,
                          .progress = passes};

private:
    complex<floatexp> Offset(double x, double y) const {
        return {floatexp(1, m_radiusExp) * x, floatexp(1, m_radiusExp) * y};
    }

    Exact m_c;
    int m_radiusExp;
    std::vector<double> m_binomial;
};

TEST(SeriesApproximation, SkipsMostOfTheWayAndGivesThePixelsDeltaThere) {
    // All these orbits land on a repelling cycle, where a delta grows by a constant number of bits with each step.
    const struct {
        complex<double> c;
        int radiusExp, terms, leastSkip;
    } cases[] = {
        {{0, 1}, -100, 1, 60},  {{0, 1}, -100, 2, 70},     {{0, 1}, -100, 5, 76}, {{0, 1}, -100, 61, 80},
        {{-2, 0}, -100, 9, 49}, {{0, 1}, -4000, 19, 3190}, {{0, 1}, -10, 10, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.terms << " terms, 2^" << c.radiusExp);
        // Around c = i a delta grows by 1.25 bits a step, so from 2^-100 it reaches 1 after about
        // 80 steps, and from 2^-4000 after 3200. Around -2 it grows by 2 bits, which gives 50. The
        // expected skips come close to these limits as the terms increase.
        View view(2, c.c, c.radiusExp, 100 - c.radiusExp);
        view.request.terms = c.terms;
        const Series series = FindSeries(view.request);
        EXPECT_GE(series.skip, c.leastSkip);
        // A search that ends early counts one pass more than it skips; one that reaches the last
        // index counts one less.
        EXPECT_EQ(view.passes, series.skip + 1);
        EXPECT_LT(view.Error(series), 1e-5);
    }
}

// The coefficients of power 2 at an index, one floatexp operation at a time.
std::vector<complex<floatexp>> PlainCoefficients(const View& view, int index) {
    std::vector<complex<floatexp>> A(view.request.terms + 1);
    for (int n = 0; n <= index; ++n) {
        // Going down from the highest term keeps the lower coefficients at the previous index
        // until they have been used. For m = 5 the pairs are 1·4 and 2·3, each added twice; for m
        // = 4 they are 1·3 twice and the square of A[2]. The order of the additions decides the
        // rounding, and the test asks for equality.
        for (int m = view.request.terms; m >= 1; --m) {
            A[m] = 2 * (n > 0 ? view.orbit[n - 1] : complex<floatexp>{}) * A[m];
            for (int a = 1; a < m - a; ++a) A[m] = A[m] + A[a] * A[m - a] + A[a] * A[m - a];
            if (m % 2 == 0) A[m] += A[m / 2] * A[m / 2];
        }
        A[1].re += 1;
    }
    return {A.begin() + 1, A.end()};
}

TEST(SeriesApproximation, EveryVectorWidthGivesThePlainCoefficients) {
    // The second orbit passes through zero and stays on the real axis.
    for (const complex<double> c : {complex<double>{-0.1, 0.65}, {-1, 0}}) {
        for (const VectorWidth width : SupportedVectorWidths()) {
            View view(2, c, -100, 40);
            view.request.terms = 37;
            view.request.width = width;
            const Series series = FindSeries(view.request);
            ASSERT_EQ(series.skip, 40);
            const auto plain = PlainCoefficients(view, 39);
            for (int k = 0; k < 37; ++k) EXPECT_TRUE(series.re[k] == plain[k].re && series.im[k] == plain[k].im) << k;
        }
    }
}

TEST(SeriesApproximation, EachTermOfAHigherPowerGainsAnOrder) {
    for (const int power : {3, 4, 7, 12}) {
        View view(power, {0.5, 0.25}, -14, 12);
        view.request.tolerance = 1;
        const auto error = [&](int terms) {
            // Error reads as many coefficients as the request asks for, so both must see the same
            // number of terms.
            view.request.terms = terms;
            const Series series = FindSeries(view.request);
            EXPECT_EQ(series.skip, 12);
            return view.Error(series);
        };
        SCOPED_TRACE(power);
        EXPECT_LT(error(1), 1e-2);
        EXPECT_LT(error(2), error(1) / 300);
        EXPECT_LT(error(3), error(2) / 300);
        // For these powers the terms after the third change nothing, but the series must still
        // hold all ten, since Error reads them.
        EXPECT_EQ(error(10), error(3));
    }
}

TEST(SeriesApproximation, WhenNoProbeFailsTheSeriesBelongsToTheLastIndex) {
    for (const int iterations : {1, 2, 30}) {
        View view(2, {0, 1}, -100, iterations);
        const Series series = FindSeries(view.request);
        EXPECT_EQ(series.skip, iterations);
        EXPECT_EQ(view.passes, iterations - 1);
        EXPECT_LT(view.Error(series), 1e-14) << iterations;
    }
}

TEST(SeriesApproximation, EndsAtTheEscapeOrWithTheOrbit) {
    View view(2, {2, 0}, -100, 6);  // 2, 6, 38, 1446, …
    view.request.maxIterations = 1000;
    view.request.orbitLength = 6;
    // 38² = 1444 is below the bailout of 10000 and 1446² is above it, so the series ends at 38,
    // the value after three steps.
    EXPECT_EQ(FindSeries(view.request).skip, 3);

    view.request.formula.realWeight = 0;
    // The orbit is real, so without a real weight nothing escapes, and the search must end with
    // the orbit instead of reading beyond it.
    EXPECT_EQ(FindSeries(view.request).skip, 6);

    view.request.formula.realWeight = 1;
    // The square of 2^5000 is beyond a double and must still count as an escape.
    view.orbit[2].re = floatexp(1, 5000);
    EXPECT_EQ(FindSeries(view.request).skip, 2);
}

TEST(SeriesApproximation, AStoppedSearchGivesNoSeries) {
    View view(2, {0, 1}, -100, 50);
    view.request.orbit = [&](int index) {
        // Reading any other index afterwards would clear the flag again, so the search has to
        // notice it before it reads on.
        view.stop = index == 20;
        return view.orbit.at(index);
    };
    EXPECT_EQ(FindSeries(view.request).skip, 0);
    EXPECT_EQ(view.passes, 21);
}

TEST(SeriesApproximation, ProbesSurroundTheImageHoweverSmall) {
    using Probes = std::array<PixelPos, PROBE_COUNT>;
    EXPECT_EQ(ProbePixels({0, 0, 640, 361}),
              (Probes{{{0, 0}, {319, 0}, {638, 0}, {638, 179}, {638, 358}, {319, 358}, {0, 358}, {0, 179}}}));
    // Where there is no room for eight different probes, some share a pixel, here (2, 1) and (0,
    // 1).
    EXPECT_EQ(ProbePixels({0, 0, 3, 2}), (Probes{{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 1}, {1, 1}, {0, 1}, {0, 1}}}));
    EXPECT_THAT(ProbePixels({0, 0, 1, 1}), testing::Each(PixelPos{0, 0}));
}

TEST(SeriesApproximation, TermsGrowWithTheImage) {
    EXPECT_EQ(AutomaticTermCount(100 * 100), 5);
    EXPECT_EQ(AutomaticTermCount(640 * 360), 10);
    EXPECT_EQ(AutomaticTermCount(3840 * 2160), 60);
}

}  // namespace
