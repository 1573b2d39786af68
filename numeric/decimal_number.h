#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr int DECIMAL_DIGITS = 10106;
// The Newton search works at twice the digits of its view.
constexpr int DECIMAL_MAX_DIGITS = 2 * DECIMAL_DIGITS;

// For as long as it lives, the calling thread's decimal arithmetic keeps this many digits, at least 1 and at most
// DECIMAL_MAX_DIGITS. Every thread starts with DECIMAL_DIGITS.
class DecimalPrecision {
public:
    explicit DecimalPrecision(int digits);
    DecimalPrecision(const DecimalPrecision&) = delete;
    DecimalPrecision& operator=(const DecimalPrecision&) = delete;
    ~DecimalPrecision();

    static int Current();

private:
    int m_previous;
};

// A decimal floating-point number. Results are cut toward zero at the thread's precision. Nothing ever fails: a text
// that is no number, or an invalid operation, gives NaN, and a division by zero an infinity.
class DecimalNumber {
public:
    DecimalNumber() = default;
    DecimalNumber(int value);
    // The double's first 22 significant digits.
    explicit DecimalNumber(double value);
    explicit DecimalNumber(std::string_view text);

    void SetText(std::string_view text) { *this = DecimalNumber(text); }
    void SetDouble(double value) { *this = DecimalNumber(value); }

    // Rounded half up to DECIMAL_DIGITS - drop digits, without trailing zeros. Only values below 1e-6 and from 1e10103
    // on have an exponent, as in "1.5E-7".
    std::string ToText(int drop = 0) const;
    // Every digit that the value has, with an exponent or without.
    std::string ToExactText() const;
    // Truncates toward zero and saturates; 0 for a value that is not finite.
    int ToInt() const;

    bool IsFinite() const;
    // The power of ten of the leading digit: 2 for 123, -3 for 0.00123; 0 for zero and for what is not finite.
    int Exponent() const;

    DecimalNumber Power(int exponent) const;
    // Rounded to the nearest.
    DecimalNumber SquareRoot() const;
    DecimalNumber operator-() const { return 0 - *this; }
    DecimalNumber& operator+=(const DecimalNumber& other) { return *this = *this + other; }
    DecimalNumber& operator-=(const DecimalNumber& other) { return *this = *this - other; }
    DecimalNumber& operator*=(const DecimalNumber& other) { return *this = *this * other; }
    DecimalNumber& operator/=(const DecimalNumber& other) { return *this = *this / other; }

    friend DecimalNumber operator+(const DecimalNumber& a, const DecimalNumber& b);
    friend DecimalNumber operator-(const DecimalNumber& a, const DecimalNumber& b);
    friend DecimalNumber operator*(const DecimalNumber& a, const DecimalNumber& b);
    friend DecimalNumber operator/(const DecimalNumber& a, const DecimalNumber& b);
    friend DecimalNumber operator*(const DecimalNumber& a, double b) { return a * DecimalNumber(b); }
    friend DecimalNumber operator*(double a, const DecimalNumber& b) { return b * DecimalNumber(a); }

    // NaN is neither less nor greater than anything, and so counts as equal to everything.
    friend bool operator<(const DecimalNumber& a, const DecimalNumber& b) { return a.Compare(b) < 0; }
    friend bool operator>(const DecimalNumber& a, const DecimalNumber& b) { return a.Compare(b) > 0; }
    friend bool operator==(const DecimalNumber& a, const DecimalNumber& b) { return a.Compare(b) == 0; }

private:
    struct Library;

    int Compare(const DecimalNumber& other) const;

    std::vector<std::byte> m_value;  // a decNumber cut off after the digits in use; empty for 0
};
