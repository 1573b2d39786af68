#pragma once

#include "numeric/complex.h"
#include "numeric/decimal_number.h"

using DecimalComplex = complex<DecimalNumber>;

extern const DecimalComplex g_complexOne;
extern const DecimalComplex g_complexTwo;

// 0 for a divisor of 0.
DecimalComplex operator/(const DecimalComplex& a, const DecimalComplex& b);

bool IsZero(const DecimalComplex& z);
int DecimalSign(const DecimalNumber& x);
DecimalNumber SquaredModulus(const DecimalComplex& z);
// Positive when b lies clockwise of a.
DecimalNumber CrossProduct(const DecimalComplex& a, const DecimalComplex& b);

// The power of ten of the larger part's leading digit; 0 for zero.
int Magnitude(const DecimalComplex& z);

// z * z to the last digit, with one multiplication less.
DecimalComplex Square(const DecimalComplex& z);
