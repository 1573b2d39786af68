#include "render/series_approximation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "formulas/mandelbrot.h"
#include "util/saturate.h"

namespace {

using Complex = complex<floatexp>;
using Coefficients = std::vector<Complex>;  // entry k belongs to dc^(k+1)

constexpr int MIN_AUTOMATIC_TERMS = 5;
constexpr double TERMS_PER_IMAGE_SIDE = 0.021;

// The powers above 2 iterate only so many coefficients.
constexpr int HIGHER_POWER_TERMS = 3;

// The probes' first, middle and last position along one side.
std::array<int, 3> ProbeStops(int start, int size) {
    const int step = size / 2 - 1;
    // On so short a side they would all fall on one pixel, and prove nothing if that is the reference's.
    if (step < 1) return {start, start + size / 2, start + std::max(size - 1, 0)};
    return {start, start + step, start + 2 * step};
}

// z′ = 2·Z·z + z² + dc, sorted by the powers of dc.
void AdvanceSquare(const Coefficients& A, const Complex& Z, Coefficients& next, const std::atomic<bool>& stop) {
    const Complex slope = 2 * Z;
    const int terms = static_cast<int>(A.size());
    for (int m = 1; m <= terms && !stop; ++m) {
        Complex sum = slope * A[m - 1];
        for (int a = 1; a < m - a; ++a) {
            const Complex product = A[a - 1] * A[m - a - 1];
            sum = sum + product + product;
        }
        if (m % 2 == 0) sum += A[m / 2 - 1] * A[m / 2 - 1];
        next[m - 1] = sum;
    }
    next[0].re += 1;
}

// z′ = p·Z^(p−1)·z + binom(p, 2)·Z^(p−2)·z² + binom(p, 3)·Z^(p−3)·z³ + … + dc, up to dc³.
void AdvanceHigherPower(const Coefficients& A, const Complex& Z, double p, Coefficients& next) {
    const Complex Z3 = Z ^ static_cast<int>(p - 3);
    const Complex Z2 = p == 3 ? Z : Z3 * Z;
    const Complex linear = p * (Z2 * Z);
    const Complex quadratic = p * (p - 1) / 2 * Z2;
    const Complex cubic = p * (p - 1) * (p - 2) / 6 * Z3;

    next[0] = linear * A[0];
    next[0].re += 1;
    if (A.size() > 1) next[1] = linear * A[1] + quadratic * (A[0] ^ 2);
    if (A.size() > 2) next[2] = linear * A[2] + 2 * quadratic * A[0] * A[1] + cubic * (A[0] ^ 3);
}

// A pixel that is iterated in full beside the series.
class Probe {
public:
    Probe(const Complex& dc, int terms) : m_delta(dc), m_powers{dc} {
        while (std::ssize(m_powers) < terms) m_powers.push_back(m_powers.back() * dc);
    }

    // Whether the series gives this pixel's delta at the reference value W, and the pixel has not escaped there.
    bool Confirms(const Coefficients& A, const Complex& W, const SeriesRequest& request) const {
        Complex sum = A[0] * m_powers[0];
        for (std::size_t k = 1; k < A.size(); ++k) sum += A[k] * m_powers[k];
        return Agrees(sum.re, m_delta.re, request.tolerance) && Agrees(sum.im, m_delta.im, request.tolerance) &&
               !HasEscaped(W + sum, request);
    }

    void Advance(const Complex& W, const auto& step) {
        const Complex& dc = m_powers[0];
        const auto [x, y] = step(StepInput<floatexp>{W.re, W.im, m_delta.re, m_delta.im, dc.re, dc.im});
        m_delta = {x, y};
    }

private:
    static bool Agrees(floatexp series, floatexp exact, floatexp tolerance) {
        return !(Abs((series - exact) / exact) > tolerance);
    }

    static bool HasEscaped(const Complex& z, const SeriesRequest& request) {
        // Beyond its range toDouble would give 0.
        if (std::max(z.re.exp, z.im.exp) > floatexp::RANGE) return true;
        const double x = z.re.toDouble(), y = z.im.toDouble();
        return request.formula.realWeight * x * x + request.formula.imagWeight * y * y > request.bailoutSquared;
    }

    Complex m_delta;
    std::vector<Complex> m_powers;  // dc, dc², …
};

class SeriesSearch {
public:
    explicit SeriesSearch(const SeriesRequest& request)
        : m_request(request),
          m_kept(request.formula.power == 2 ? request.terms : std::min(request.terms, HIGHER_POWER_TERMS)),
          m_trial(m_kept) {
        for (const Complex& dc : request.probeOffsets) m_probes.emplace_back(dc, static_cast<int>(m_kept.size()));
    }

    // Pass n tries the coefficients of index n. Returns the skip.
    int Run(const auto& step) {
        const int lastIndex = m_request.maxIterations - 1;
        Complex Z;
        for (int n = 0; n <= lastIndex; ++n) {
            if (n == m_request.orbitLength) return n;
            AdvanceCoefficients(Z);
            if (m_request.stop) return 0;

            // The last index needs no proof: a pixel that gets there is inside whatever its delta.
            if (n < lastIndex) {
                m_request.progress.fetch_add(1, std::memory_order_relaxed);
                Z = m_request.orbit(n);
                for (Probe& probe : m_probes) {
                    if (!probe.Confirms(m_trial, Z, m_request)) return n;
                    probe.Advance(Z, step);
                }
            }
            std::swap(m_kept, m_trial);
        }
        return std::max(m_request.maxIterations, 0);
    }

    const Coefficients& Kept() const { return m_kept; }

private:
    void AdvanceCoefficients(const Complex& Z) {
        if (m_request.formula.power == 2) {
            AdvanceSquare(m_kept, Z, m_trial, m_request.stop);
        } else {
            AdvanceHigherPower(m_kept, Z, m_request.formula.power, m_trial);
        }
    }

    const SeriesRequest& m_request;
    Coefficients m_kept;  // all zero before index 0, where every pixel is still at the seed
    Coefficients m_trial;
    std::vector<Probe> m_probes;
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
    return std::max(SaturateToInt(side * TERMS_PER_IMAGE_SIDE), MIN_AUTOMATIC_TERMS);
}

Series FindSeries(const SeriesRequest& request) {
    SeriesSearch search(request);
    Series series;
    WithMandelbrotStep<floatexp>(request.formula.power, request.binomial,
                                 [&](const auto& step) { series.skip = search.Run(step); });

    for (const Complex& coefficient : search.Kept()) {
        series.re.push_back(coefficient.re);
        series.im.push_back(coefficient.im);
    }
    series.re.resize(request.terms, FLOATEXP_ZERO);
    series.im.resize(request.terms, FLOATEXP_ZERO);
    return series;
}
