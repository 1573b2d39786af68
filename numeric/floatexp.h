#pragma once

#include <bit>
#include <cstdint>

class FixedFloat;

// A double with a 64-bit exponent: val · 2^exp, with |val| in [1, 2).
//
// There is no exact zero. Normalising 0.0 gives the zero value 2^-1023, which takes part in arithmetic like any other,
// and a sum that cancels lands 1023 binary places below its operands.
struct floatexp {
    // A sum drops an operand that lies more binary places than this below the other, and toDouble gives 0 beyond it.
    static constexpr int RANGE = 1020;
    static constexpr int BIAS = 1023;
    static constexpr int FRACTION_BITS = 52;
    static constexpr std::uint64_t EXPONENT_MASK = std::uint64_t{0x7FF} << FRACTION_BITS;

    double val = 0;
    std::int64_t exp = 0;

    // All bytes zero: not a normalised value, and meant to be assigned before use.
    constexpr floatexp() = default;
    constexpr floatexp(double mantissa, std::int64_t exponent) : val(mantissa), exp(exponent) {}
    constexpr floatexp(double value) : floatexp(normalised(value, 0)) {}

    constexpr floatexp& setDouble(double value) { return *this = floatexp(value); }
    constexpr floatexp& setInt(int value) { return setDouble(value); }
    floatexp& setFixedFloat(const FixedFloat& value);

    // Defined in the xprec library, the only user of the 80-bit type. Beyond that type's range lie 0 and infinity.
    floatexp& setLongDouble(long double value);
    long double toLongDouble() const;

    constexpr double toDouble() const { return -RANGE <= exp && exp <= RANGE ? withExponent(val, exp) : 0.0; }

    // The value times 10^decades, which brings a tiny value into the range of a double.
    constexpr double toDouble(int decades) const {
        floatexp scaled = *this;
        for (; decades >= 10; decades -= 10) scaled *= 1e10;
        for (; decades >= 3; decades -= 3) scaled *= 1e3;
        for (; decades >= 1; decades -= 1) scaled *= 10;
        return scaled.toDouble();
    }

    // Clears the sign in place.
    constexpr floatexp& abs() {
        val = __builtin_fabs(val);
        return *this;
    }

    constexpr floatexp operator-() const { return {-val, exp}; }
    constexpr floatexp& operator*=(double factor) { return *this = normalised(val * factor, exp); }
    constexpr floatexp& operator+=(floatexp other) { return *this = *this + other; }

    friend constexpr floatexp operator*(floatexp a, floatexp b) { return normalised(a.val * b.val, a.exp + b.exp); }
    friend constexpr floatexp operator/(floatexp a, floatexp b) { return normalised(a.val / b.val, a.exp - b.exp); }
    friend constexpr floatexp operator-(floatexp a, floatexp b) { return a + -b; }
    friend constexpr floatexp operator+(floatexp a, floatexp b) {
        const auto sum = [](floatexp base, floatexp other) {
            const std::int64_t gap = base.exp - other.exp;
            return normalised(gap > RANGE ? base.val : base.val + withExponent(other.val, -gap), base.exp);
        };
        return a.exp > b.exp ? sum(a, b) : sum(b, a);
    }

    friend constexpr bool operator==(floatexp a, floatexp b) { return a.exp == b.exp && a.val == b.val; }
    friend constexpr bool operator>(floatexp a, floatexp b) {
        if (a.val > 0) return b.val < 0 || (a.exp == b.exp ? a.val > b.val : a.exp > b.exp);
        return b.val <= 0 && (a.exp == b.exp ? a.val > b.val : a.exp < b.exp);
    }
    friend constexpr bool operator<(floatexp a, floatexp b) {
        if (a.val > 0) return b.val >= 0 && (a.exp == b.exp ? a.val < b.val : a.exp < b.exp);
        return b.val > 0 || (a.exp == b.exp ? a.val < b.val : a.exp > b.exp);
    }

private:
    // The sign and fraction of `value` times 2^exponent.
    static constexpr double withExponent(double value, std::int64_t exponent) {
        const auto field = static_cast<std::uint64_t>(exponent + BIAS) << FRACTION_BITS;
        return std::bit_cast<double>((std::bit_cast<std::uint64_t>(value) & ~EXPONENT_MASK) | field);
    }

    static constexpr floatexp normalised(double mantissa, std::int64_t exponent) {
        const auto field = (std::bit_cast<std::uint64_t>(mantissa) & EXPONENT_MASK) >> FRACTION_BITS;
        return {withExponent(mantissa, 0), exponent + static_cast<std::int64_t>(field) - BIAS};
    }
};

static_assert(sizeof(floatexp) == 16, "the program and the library exchange floatexp values by pointer");

constexpr floatexp FLOATEXP_ZERO = 0.0;

constexpr floatexp Abs(floatexp value) {
    return value.abs();
}

// Far below every power of the deepest view's deltas.
constexpr floatexp FLOATEXP_NEGLIGIBLE(1, -(std::int64_t{1} << 30));

// a − b where the sign of a tiny result matters. What equal operands leave in a plain difference is small only beside
// themselves, and outweighs the deltas of a deep view.
constexpr floatexp ExactDifference(floatexp a, floatexp b) {
    return a == b ? FLOATEXP_NEGLIGIBLE : a - b;
}

// |c + d| − |c| without cancellation. The signs are those of the mantissas: deep in a zoom, values far below the zero
// value are ordinary numbers.
constexpr floatexp diffabs(floatexp c, floatexp d) {
    if (c == FLOATEXP_ZERO) return Abs(d);
    const bool sumIsPositive = (c + d).val > 0;
    if (c.val > 0) return sumIsPositive ? d : -d - c * 2;
    return sumIsPositive ? d + c * 2 : -d;
}
