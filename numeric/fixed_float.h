#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "numeric/limbs/kernels.h"

constexpr int FIXEDFLOAT_MAX_LIMBS = 2517;

// The limbs that parsing, conversion from double, arithmetic and comparison produce or consider; 0 for all of them.
// Set by FixedFloat::SetPrecision.
extern std::atomic<int> g_fixedFloatLimbLimit;

// A signed decimal fixed-point number: limb 0 is the integer part, every further limb eight digits of the fraction.
// Whatever lies beyond the limb limit is cut off, never rounded. A magnitude too large for limb 0 saturates.
// Operations cost by the limbs in use.
class FixedFloat {
public:
    FixedFloat();
    FixedFloat(int value);
    explicit FixedFloat(double value);
    explicit FixedFloat(std::string_view text);
    FixedFloat(const FixedFloat& other);
    FixedFloat& operator=(const FixedFloat& other);
    void CopyFrom(const FixedFloat& other);

    // Sets the limb limit of all values from a number of decimal digits; 0 lifts it.
    static void SetPrecision(int digits);

    // Reads as much of the text as is a number, if need be nothing. A negative exponent takes the mantissa to have one
    // digit before its point; any other exponent is ignored.
    void Parse(std::string_view text);
    std::string ToText() const;
    // The value times 10^scale. Only for values that have no digits in the limbs before scale / 8.
    double ToDouble(int scale = 0) const;

    std::span<const std::int64_t> Limbs() const { return {m_limbs.data(), static_cast<std::size_t>(m_limbCount)}; }
    bool IsNegative() const { return m_negative; }
    // The first limb that is not zero; the number of limbs if there is none.
    int FirstSignificantLimb() const;

    FixedFloat Add(const FixedFloat& other) const;
    FixedFloat Subtract(const FixedFloat& other) const;
    FixedFloat Multiply(const FixedFloat& other) const;
    FixedFloat Square() const;
    // Clears the sign in place.
    FixedFloat& Abs();

    FixedFloat operator+(const FixedFloat& other) const { return Add(other); }
    FixedFloat operator-(const FixedFloat& other) const { return Subtract(other); }
    FixedFloat operator*(const FixedFloat& other) const { return this == &other ? Square() : Multiply(other); }
    FixedFloat& operator+=(const FixedFloat& other) { return *this = Add(other); }
    FixedFloat operator-() const;
    bool operator>(const FixedFloat& other) const;

    friend FixedFloat operator*(const FixedFloat& a, int b) { return a.Multiply(b); }
    friend FixedFloat operator*(int a, const FixedFloat& b) { return b.Multiply(a); }
    friend FixedFloat operator*(const FixedFloat& a, double b) { return a.Multiply(FixedFloat(b)); }
    friend FixedFloat operator*(double a, const FixedFloat& b) { return b.Multiply(FixedFloat(a)); }

private:
    static constexpr int DIGITS_PER_LIMB = 8;
    static constexpr std::int64_t SATURATED = INT64_MAX;

    static int Capacity(int limit) { return limit > 0 ? limit : FIXEDFLOAT_MAX_LIMBS; }
    LimbRange Leading(int count) const { return {m_limbs.data(), m_limbCount < count ? m_limbCount : count}; }
    std::int64_t IntegerPart() const { return m_limbCount > 0 ? m_limbs[0] : 0; }
    bool ExceedsInMagnitude(const FixedFloat& other, int limit) const;

    static FixedFloat Sum(const FixedFloat& a, const FixedFloat& b, bool subtract, bool negate);
    static FixedFloat Product(const FixedFloat& a, const FixedFloat& b);
    void SetLargeProduct(LimbRange a, LimbRange b);

    void ParseInteger(std::string_view digits);
    void ParseFraction(std::int64_t leadingZeros, std::string_view digits);

    std::array<std::int64_t, LIMB_CAPACITY> m_limbs;  // those beyond the count have no meaning
    int m_limbCount = 0;
    bool m_negative = false;
};
