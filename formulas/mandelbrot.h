#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <span>
#include <vector>

#include "formulas/step.h"
#include "numeric/complex.h"

// The steps of w^p: z′ = Σ binom(p, k)·Z^(p−k)·z^k + dc, for k from 1 to p.

// Powers 2 and 3 in the processor's own types. One factor of every term is taken from `in` and the others from the
// delta's true size (x, y), so a delta and a dc that are held magnified give the next delta magnified alike.
template <int POWER, class Real>
Delta<Real> MagnifiedMandelbrot(const StepInput<Real>& in, const Real& x, const Real& y) {
    static_assert(POWER == 2 || POWER == 3);
    const auto& [X, Y, xs, ys, a, b] = in;
    if constexpr (POWER == 2) {
        return {(2 * X + x) * xs - (2 * Y + y) * ys + a, 2 * ((X + x) * ys + Y * xs) + b};
    } else {
        const Real reSlope = 3 * (X * X - Y * Y), imSlope = 6 * X * Y, reSquare = x * xs - y * ys;
        return {reSlope * xs - imSlope * ys + 3 * X * reSquare - 6 * Y * x * ys + x * x * xs - 3 * x * y * ys + a,
                reSlope * ys + imSlope * xs + 3 * Y * reSquare + 6 * X * x * ys + 3 * x * x * ys - y * y * ys + b};
    }
}

// Powers 2 and 3 in floatexp.
template <int POWER, class Real>
Delta<Real> ExpandedMandelbrot(const StepInput<Real>& in) {
    static_assert(POWER == 2 || POWER == 3);
    const auto& [X, Y, x, y, a, b] = in;
    if constexpr (POWER == 2) {
        return {(X * x - Y * y) * 2 + x * x - y * y + a, (X * y + Y * x + x * y) * 2 + b};
    } else {
        return {3 * X * X * x - 6 * X * Y * y - 3 * Y * Y * x + 3 * X * x * x - 3 * X * y * y - 6 * Y * x * y +
                    x * x * x - 3 * x * y * y + a,
                3 * X * X * y + 6 * X * Y * x - 3 * Y * Y * y + 6 * X * x * y + 3 * Y * x * x - 3 * Y * y * y +
                    3 * x * x * y - y * y * y + b};
    }
}

template <class Real>
struct BinomialTerms {
    complex<Real> mixed;  // the sum for k from 1 to p − 1
    complex<Real> last;   // z^p
};

// `binomial` holds binom(p, 1) to binom(p, p − 1), and `powers` has room for as many values: with the powers of Z kept
// there, the cost is linear in p.
template <class Real, class Binomial, class Powers>
inline BinomialTerms<Real> ExpandPower(const StepInput<Real>& in, const Binomial& binomial, Powers& powers) {
    const complex<Real> Z{in.X, in.Y}, z{in.x, in.y};
    const std::size_t count = binomial.size();
    powers[0] = Z;
    for (std::size_t i = 1; i < count; ++i) powers[i] = powers[i - 1] * Z;

    complex<Real> sum = binomial[0] * powers[count - 1] * z, zk = z * z;
    for (std::size_t i = 1; i < count; ++i) {
        sum += binomial[i] * powers[count - 1 - i] * zk;
        zk = zk * z;
    }
    return {sum, zk};
}

template <int POWER>
inline constexpr auto BINOMIALS = [] {
    std::array<double, POWER - 1> row{};
    double coefficient = 1;
    for (int k = 1; k < POWER; ++k) row[k - 1] = coefficient = coefficient * (POWER - k + 1) / k;
    return row;
}();

// The step of a power from 2 to 10.
template <class Real, int POWER>
struct MandelbrotStep {
    Delta<Real> operator()(const StepInput<Real>& in) const {
        if constexpr (POWER > 3) {
            std::array<complex<Real>, POWER - 1> powers;
            const auto [mixed, last] = ExpandPower(in, BINOMIALS<POWER>, powers);
            return {mixed.re + last.re + in.a, mixed.im + last.im + in.b};
        } else if constexpr (IS_FLOATEXP<Real>) {
            return ExpandedMandelbrot<POWER>(in);
        } else {
            return MagnifiedMandelbrot<POWER>(in, in.x, in.y);
        }
    }
};

// The step of any power p, given by binom(p, 1) to binom(p, p − 1). Each thread needs one of its own.
template <class Real>
class GeneralMandelbrotStep {
public:
    explicit GeneralMandelbrotStep(std::span<const double> binomial)
        : m_binomial(binomial), m_powers(binomial.size()) {}

    Delta<Real> operator()(const StepInput<Real>& in) const {
        const auto [mixed, last] = ExpandPower(in, m_binomial, m_powers);
        return {mixed.re + (last.re + in.a), mixed.im + (last.im + in.b)};
    }

private:
    std::span<const double> m_binomial;
    mutable std::vector<complex<Real>> m_powers;
};

// Once a pixel has parted from the reference, the terms of the binomial sum reach 3^p times their total. Above this
// power that leaves too few digits, and from about 34 on none.
constexpr int HIGHEST_BINOMIAL_POWER = 16;

// The step of a higher power, by squaring and multiplying along the bits of p. With w = Z + z and d(k) = w^k − Z^k,
//     d(2k) = d(k)·(2·Z^k + d(k))     d(k + 1) = d(k)·w + Z^k·z
template <class Real>
struct HighMandelbrotStep {
    unsigned power;

    Delta<Real> operator()(const StepInput<Real>& in) const {
        const complex<Real> Z{in.X, in.Y}, z{in.x, in.y}, w = Z + z;
        complex<Real> Zk = Z, d = z;
        for (unsigned bit = std::bit_floor(power) / 2; bit != 0; bit /= 2) {
            d = d * (2 * Zk + d);
            Zk = Zk * Zk;
            if ((power & bit) == 0) continue;
            d = d * w + Zk * z;
            Zk = Zk * Z;
        }
        return {d.re + in.a, d.im + in.b};
    }
};

// The decade-scaled step of power 2 or 3, which takes doubles beyond their range: the delta and dc, in and out, are
// their true values divided by `scale`.
template <class Real, int POWER>
struct ScaledMandelbrotStep {
    Real scale;

    Delta<Real> operator()(const StepInput<Real>& in) const {
        return MagnifiedMandelbrot<POWER, Real>(in, scale * in.x, scale * in.y);
    }
};

// Calls visitor(step) with the step of the power. `binomial` is read above power 10 only.
template <class Real, class Visitor>
void WithMandelbrotStep(int power, std::span<const double> binomial, Visitor&& visitor) {
    if (power > HIGHEST_BINOMIAL_POWER) {
        visitor(HighMandelbrotStep<Real>{static_cast<unsigned>(power)});
        return;
    }
    if (power > 10) {
        visitor(GeneralMandelbrotStep<Real>(binomial.first(power - 1)));
        return;
    }
    switch (power) {
        case 10: visitor(MandelbrotStep<Real, 10>{}); break;
        case 9: visitor(MandelbrotStep<Real, 9>{}); break;
        case 8: visitor(MandelbrotStep<Real, 8>{}); break;
        case 7: visitor(MandelbrotStep<Real, 7>{}); break;
        case 6: visitor(MandelbrotStep<Real, 6>{}); break;
        case 5: visitor(MandelbrotStep<Real, 5>{}); break;
        case 4: visitor(MandelbrotStep<Real, 4>{}); break;
        case 3: visitor(MandelbrotStep<Real, 3>{}); break;
        default: visitor(MandelbrotStep<Real, 2>{}); break;
    }
}

// Calls visitor(step) with the decade-scaled step of power 2 or 3.
template <class Real, class Visitor>
void WithScaledStep(int power, double scale, Visitor&& visitor) {
    if (power == 3) {
        visitor(ScaledMandelbrotStep<Real, 3>{Real(scale)});
    } else {
        visitor(ScaledMandelbrotStep<Real, 2>{Real(scale)});
    }
}
