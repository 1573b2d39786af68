/*
 * Finds how many iterations a truncated power series in dc can replace for all pixels. FindSeries
 * chooses the probes' step function and starts SeriesSearch::Run, which derives trial coefficients
 * from the kept ones, compares them with the probes and swaps them in if they pass. Coefficients
 * and probe deltas must stand at the same index when compared, so both are advanced with the same
 * Z, the probes at the end of a pass and the coefficients at the start of the next.
 */
#include "render/series_approximation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "formulas/mandelbrot.h"
#include "render/lane_kernels.h"
#include "render/series_kernels.h"
#include "util/saturate.h"

namespace {

using Complex = complex<floatexp>;

constexpr int MIN_AUTOMATIC_TERMS = 5;
constexpr double TERMS_PER_IMAGE_SIDE = 0.021;

// The powers above 2 iterate only so many coefficients.
constexpr int HIGHER_POWER_TERMS = 3;

// The probes' first, middle and last position along one side.
std::array<int, 3> ProbeStops(int start, int size) {
    // A side of 100 from 0 gives 0, 49 and 98. A side of 3 has step 0 and gives 0, 1 and 2
    // instead.
    const int step = size / 2 - 1;
    // On so short a side they would all fall on one pixel, and prove nothing if that is the reference's.
    if (step < 1) return {start, start + size / 2, start + std::max(size - 1, 0)};
    return {start, start + step, start + 2 * step};
}

// Entry k belongs to dc^(k+1).
struct Coefficients {
    // `im` copies `re`, which works because `re` is declared, and so initialised, first.
    explicit Coefficients(int terms) : re(terms, FLOATEXP_ZERO), im(re) {}

    int Terms() const { return static_cast<int>(re.size()); }
    Complex operator[](int k) const { return {re[k], im[k]}; }
    void Set(int k, const Complex& value) {
        re[k] = value.re;
        im[k] = value.im;
    }

    std::vector<floatexp> re, im;
};

// Coefficients as the kernels take them.
class Rows {
public:
    // Entry 0 goes unused, so that an entry's place is its power of dc and the product of entries
    // a and b belongs at a + b. The padding takes the part of a vector that reaches past the last
    // term.
    explicit Rows(int terms) : m_length(std::size_t{1} + terms + SERIES_PADDING), m_entries(4 * m_length, 1.0) {}

    CoefficientRows View() {
        double* const first = m_entries.data();
        return {first, first + m_length, first + 2 * m_length, first + 3 * m_length};
    }

    void Load(const Coefficients& from) {
        const CoefficientRows rows = View();
        for (int m = 1; m <= from.Terms(); ++m) {
            const auto [re, im] = from[m - 1];
            rows.reVal[m] = re.val;
            rows.reExp[m] = static_cast<double>(re.exp);
            rows.imVal[m] = im.val;
            rows.imExp[m] = static_cast<double>(im.exp);
        }
    }

    void Store(Coefficients& into) {
        const CoefficientRows rows = View();
        for (int m = 1; m <= into.Terms(); ++m) {
            into.Set(m - 1, {{rows.reVal[m], static_cast<std::int64_t>(rows.reExp[m])},
                             {rows.imVal[m], static_cast<std::int64_t>(rows.imExp[m])}});
        }
    }

private:
    std::size_t m_length;
    std::vector<double> m_entries;
};

bool Agrees(floatexp series, floatexp exact, floatexp tolerance) {
    // The error is relative: 1.02 against an exact 1 is off by 0.02 and fails a tolerance of 0.01.
    return !(Abs((series - exact) / exact) > tolerance);
}

class SeriesSearch {
public:
    explicit SeriesSearch(const SeriesRequest& request)
        : m_request(request),
          m_terms(request.formula.power == 2 ? request.terms : std::min(request.terms, HIGHER_POWER_TERMS)),
          m_probeDeltas(request.probeOffsets) {}

    // Pass n tries the coefficients of index n. Returns the skip.
    int Run(const auto& step) {
        const int lastIndex = m_request.maxIterations - 1;
        Complex Z;
        for (int n = 0; n <= lastIndex; ++n) {
            // The orbit has no value for this index. The kept coefficients belong to n − 1, as a
            // skip of n requires.
            if (n == m_request.orbitLength) return n;
            AdvanceCoefficients(Z);
            // This must come before any use of the trial, because AdvanceSquare breaks off when
            // stopped and leaves it incomplete.
            if (m_request.stop) return 0;

            // The last index needs no proof: a pixel that gets there is inside whatever its delta.
            if (n < lastIndex) {
                m_request.progress.fetch_add(1, std::memory_order_relaxed);
                Z = m_request.orbit(n);
                // Returning before the swap leaves the last confirmed coefficients in m_kept. A
                // failure at n = 0 gives a skip of 0.
                if (!ProbesConfirm(Z)) return n;
                AdvanceProbes(Z, step);
            }
            std::swap(m_kept, m_trial);
        }
        return std::max(m_request.maxIterations, 0);
    }

    const Coefficients& Kept() const { return m_kept; }

private:
    // The pixels' step z′ = (Z + z)^p − Z^p + dc, sorted by the powers of dc.
    void AdvanceCoefficients(const Complex& Z) {
        if (m_request.formula.power == 2) {
            WithLaneKernels(m_request.width, [&]<VectorWidth WIDTH>(LaneKernels<WIDTH>) { AdvanceSquare<WIDTH>(Z); });
        } else {
            AdvanceHigherPower(Z);
        }
        // The step's + dc adds to A₁ alone. From all zeros, index 0 gets A₁ = 1, so the series is
        // dc itself, just what the probe deltas start from. If Z is then 0.5, the next A₁ is
        // 2·0.5·1 + 1 = 2, and for power 2 the next A₂ is 1² = 1.
        m_trial.re[0] += 1;
    }

    // 2·Z·z + z²
    template <VectorWidth WIDTH>
    void AdvanceSquare(const Complex& Z) {
        m_keptRows.Load(m_kept);
        const CoefficientRows A = m_keptRows.View(), next = m_trialRows.View();
        // Scale overwrites the rows that AddProducts adds to, so it has to come first.
        SeriesKernels<WIDTH>::Scale(2 * Z, A, next, m_terms);
        // In a pair a ≤ b with a + b ≤ m_terms, a is at most half of m_terms. Five terms need a =
        // 1 with b = 1 to 4, and a = 2 with b = 2 and 3.
        for (int a = 1; a <= m_terms / 2 && !m_request.stop; ++a)
            SeriesKernels<WIDTH>::AddProducts(a, A, next, m_terms);
        m_trialRows.Store(m_trial);
    }

    // p·Z^(p−1)·z + binom(p, 2)·Z^(p−2)·z² + binom(p, 3)·Z^(p−3)·z³, up to dc³
    void AdvanceHigherPower(const Complex& Z) {
        // As a double, p keeps the products below out of integer overflow. Power 4 gives the
        // factors 4·Z³, 6·Z² and 4·Z. The power must be at least 3 here, or the exponent of
        // `lowest` is negative.
        const double p = m_request.formula.power;
        const Complex lowest = Z ^ (m_request.formula.power - 3);
        const Complex middle = p == 3 ? Z : lowest * Z;
        const Complex linear = p * (middle * Z);
        const Complex quadratic = p * (p - 1) / 2 * middle;
        const Complex cubic = p * (p - 1) * (p - 2) / 6 * lowest;

        const Coefficients& A = m_kept;
        m_trial.Set(0, linear * A[0]);
        if (m_terms > 1) m_trial.Set(1, linear * A[1] + quadratic * (A[0] ^ 2));
        // Squaring A₁·dc + A₂·dc² yields 2·A₁·A₂ at dc³, and from the cube only A₁³ is of so low a
        // power.
        if (m_terms > 2) m_trial.Set(2, linear * A[2] + 2 * quadratic * A[0] * A[1] + cubic * (A[0] ^ 3));
    }

    // Whether the trial series gives every probe's delta, and none of them has escaped.
    bool ProbesConfirm(const Complex& Z) {
        for (int i = 0; i < PROBE_COUNT; ++i) {
            // Series replaces its input by the sums, so the offsets are put back for every index.
            m_sumRe.Set(i, m_request.probeOffsets[i].re);
            m_sumIm.Set(i, m_request.probeOffsets[i].im);
        }
        WithLaneKernels(m_request.width, [&](auto kernels) {
            kernels.Series(m_trial.re.data(), m_trial.im.data(), m_terms, m_sumRe, m_sumIm, PROBE_COUNT);
        });

        const floatexp tolerance = m_request.tolerance;
        for (int i = 0; i < PROBE_COUNT; ++i) {
            const Complex sum{m_sumRe.Get(i), m_sumIm.Get(i)};
            const Complex& delta = m_probeDeltas[i];
            if (!Agrees(sum.re, delta.re, tolerance) || !Agrees(sum.im, delta.im, tolerance)) return false;
            // Pixels start after the skipped indices, so an escape among them would go unnoticed.
            if (HasEscaped(Z + sum)) return false;
        }
        return true;
    }

    bool HasEscaped(const Complex& z) const {
        // Beyond its range toDouble would give 0.
        if (std::max(z.re.exp, z.im.exp) > floatexp::RANGE) return true;
        const double x = z.re.toDouble(), y = z.im.toDouble();
        return m_request.formula.realWeight * x * x + m_request.formula.imagWeight * y * y > m_request.bailoutSquared;
    }

    void AdvanceProbes(const Complex& Z, const auto& step) {
        for (int i = 0; i < PROBE_COUNT; ++i) {
            const Complex& dc = m_request.probeOffsets[i];
            Complex& delta = m_probeDeltas[i];
            // Takes the delta from index n to n + 1, so it may run only after the trial of index n
            // has been compared.
            const auto [x, y] = step(StepInput<floatexp>{Z.re, Z.im, delta.re, delta.im, dc.re, dc.im});
            delta = {x, y};
        }
    }

    LaneColumn<floatexp> m_sumRe, m_sumIm;
    const SeriesRequest& m_request;
    // Stays ahead of the members below, whose initialisers read it.
    int m_terms;
    Coefficients m_kept{m_terms};  // all zero before index 0, where every pixel is still at the seed
    Coefficients m_trial{m_terms};
    Rows m_keptRows{m_terms};
    Rows m_trialRows{m_terms};
    std::array<Complex, PROBE_COUNT> m_probeDeltas;
};

}  // namespace

std::array<PixelPos, PROBE_COUNT> ProbePixels(const Rect& image) {
    const auto [left, centre, right] = ProbeStops(image.left, image.width);
    const auto [top, middle, bottom] = ProbeStops(image.top, image.height);
    return {{{left, top},
             {centre, top},
             {right, top},
             {right, middle},
             {right, bottom},
             {centre, bottom},
             {left, bottom},
             {left, middle}}};
}

int AutomaticTermCount(std::int64_t pixels) {
    const double side = std::sqrt(static_cast<double>(pixels));
    // 1920 × 1080 pixels have a side of 1440 and come to 30.24 terms; 200 × 200 come to 4.2 and
    // are raised to the minimum.
    return std::max(SaturateToInt(side * TERMS_PER_IMAGE_SIDE), MIN_AUTOMATIC_TERMS);
}

Series FindSeries(const SeriesRequest& request) {
    SeriesSearch search(request);
    Series series;
    WithMandelbrotStep<floatexp>(request.formula.power, request.binomial,
                                 [&](const auto& step) { series.skip = search.Run(step); });

    // After a stopped search these may be the coefficients of some earlier index, and only the
    // skip of 0 tells that they don't count.
    series.re = search.Kept().re;
    series.im = search.Kept().im;
    // Higher powers keep at most three coefficients, so zeros fill up to the number requested.
    series.re.resize(request.terms, FLOATEXP_ZERO);
    series.im.resize(request.terms, FLOATEXP_ZERO);
    return series;
}
