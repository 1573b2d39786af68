/*
 * Wraps an mpfr_t so that each object owns its number: every constructor initialises it, the
 * destructor clears it, and arithmetic returns a new object, with results rounded to nearest.
 */
#pragma once

#include <mpfr.h>

#include <string>

// An MPFR number at MPFR's default precision, with the operators that complex<> needs.
class MpfrNumber {
public:
    MpfrNumber(double value = 0) { mpfr_init_set_d(m_value, value, MPFR_RNDN); }
    // Decimal text is rounded straight to MPFR's precision, while 0.1 passed as a double brings
    // the double's own error along.
    explicit MpfrNumber(const std::string& text) { mpfr_init_set_str(m_value, text.c_str(), 10, MPFR_RNDN); }
    MpfrNumber(const MpfrNumber& other) { mpfr_init_set(m_value, other.m_value, MPFR_RNDN); }
    ~MpfrNumber() { mpfr_clear(m_value); }

    MpfrNumber& operator=(const MpfrNumber& other) {
        // The number is already initialised here, so it is set in place and keeps its precision.
        if (this != &other) mpfr_set(m_value, other.m_value, MPFR_RNDN);
        return *this;
    }

    mpfr_ptr Get() { return m_value; }
    int Sign() const { return mpfr_sgn(m_value); }
    long double ToLongDouble() const { return mpfr_get_ld(m_value, MPFR_RNDN); }

    MpfrNumber operator+(const MpfrNumber& other) const { return Apply(mpfr_add, other); }
    MpfrNumber operator-(const MpfrNumber& other) const { return Apply(mpfr_sub, other); }
    MpfrNumber operator*(const MpfrNumber& other) const { return Apply(mpfr_mul, other); }

private:
    MpfrNumber Apply(decltype(mpfr_add) operation, const MpfrNumber& other) const {
        MpfrNumber result;
        operation(result.m_value, m_value, other.m_value, MPFR_RNDN);
        return result;
    }

    mpfr_t m_value;
};
