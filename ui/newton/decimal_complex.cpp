/*
 * Supplies the complex arithmetic that the Newton search needs on top of the complex template.
 * Results are rounded to the precision in force, except where a function says otherwise.
 */
#include "ui/newton/decimal_complex.h"

#include <algorithm>

const DecimalComplex g_complexOne = {1, 0};
const DecimalComplex g_complexTwo = {2, 0};

// Multiplies a by the conjugate of b and divides by b's squared modulus. The imaginary part of
// that product is just the cross product: (1+2i)/(3+4i) gives (11+2i)/25.
DecimalComplex operator/(const DecimalComplex& a, const DecimalComplex& b) {
    const DecimalNumber divisor = SquaredModulus(b);
    if (divisor == 0) return {};
    return {(a.re * b.re + a.im * b.im) / divisor, CrossProduct(a, b) / divisor};
}

bool IsZero(const DecimalComplex& z) {
    return z.re == 0 && z.im == 0;
}

int DecimalSign(const DecimalNumber& x) {
    if (x > 0) return 1;
    return x < 0 ? -1 : 0;
}

DecimalNumber SquaredModulus(const DecimalComplex& z) {
    return z.re * z.re + z.im * z.im;
}

DecimalNumber CrossProduct(const DecimalComplex& a, const DecimalComplex& b) {
    return a.im * b.re - a.re * b.im;
}

int Magnitude(const DecimalComplex& z) {
    // A part that is 0 has exponent 0, which would wrongly win over the -5 of a part such as 1E-5.
    if (z.re == 0) return z.im.Exponent();
    if (z.im == 0) return z.re.Exponent();
    return std::max(z.re.Exponent(), z.im.Exponent());
}

DecimalComplex Square(const DecimalComplex& z) {
    const DecimalNumber product = z.re * z.im;
    return {z.re * z.re - z.im * z.im, product + product};
}
