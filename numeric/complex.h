#pragma once

// A complex number over any of the number types. The grouping of the operations decides the last digits of every
// result, so it is spelled out here and is the same for all of them.
template <class Real>
struct complex {
    Real re = Real(0);
    Real im = Real(0);

    complex operator+(const complex& other) const { return {re + other.re, im + other.im}; }
    complex operator-(const complex& other) const { return {re - other.re, im - other.im}; }
    complex& operator+=(const complex& other) { return *this = *this + other; }

    complex operator*(const complex& other) const {
        return {re * other.re - im * other.im, re * other.im + im * other.re};
    }

    friend complex operator*(double factor, const complex& value) {
        return {Real(factor) * value.re, Real(factor) * value.im};
    }

    // The power by repeated multiplication. Mind the parentheses: ^ binds less tightly than + and *.
    complex operator^(int exponent) const {
        if (exponent == 0) return {Real(1), Real(0)};
        complex power = *this;
        for (int i = 1; i < exponent; ++i) power = power * *this;
        return power;
    }
};
