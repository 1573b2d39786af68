/*
 * Computes one perturbation step for the fold variants of the fourth power. The object is filled
 * with the reference value, the pixel's delta and dc. A variant method then pairs one helper for
 * the change of the real part with one for the imaginary part and adds a and b last. The helpers
 * share the squares formed at construction and leave sign changes inside an absolute value to
 * diffabs. Some helpers are equal in algebra and differ in the order of their terms, so they are
 * not interchangeable.
 */
#pragma once

#include "formulas/step.h"

// The variants of w⁴ = (P, 4·u·v·E), with P = u⁴ − 6·u²·v² + v⁴ and E = u² − v².
template <class Real>
struct Quartic {
    // These come before the squares because members are initialised in the order of declaration,
    // and the squares read them.
    Real X, Y, x, y, a, b;
    // Formed once, at construction. Assigning to X, Y, x or y later would leave them stale, so a
    // new step needs a new object.
    Real X2 = X * X, Y2 = Y * Y, x2 = x * x, y2 = y * y;

    // (P, 4·|u·v|·E)
    Delta<Real> BurningShip() const { return {dPBurningShip() + a, dImOfAbsUV() + b}; }
    // (|P|, |4·u·v·E|)
    Delta<Real> Buffalo() const { return {diffabs(P(), dP()) + a, dAbsIm() + b}; }
    // (|P|, 4·u·v·E)
    Delta<Real> Celtic() const { return {dAbsP() + a, dIm() + b}; }
    // (P, −4·u·v·E)
    Delta<Real> Mandelbar() const { return {dP() + a, b - dIm()}; }
    // (P, |4·u·v·E|)
    Delta<Real> BuffaloPartialImag() const { return {dP() + a, dAbsIm() + b}; }
    // (|P|, −4·u·v·E)
    Delta<Real> CelticMbar() const { return {dAbsP() + a, b - dIm()}; }

    // The rest come in pairs: the real part is P, or |P| in the Celtic form.

    // 4·u·|v|·E
    Delta<Real> PartialImag() const { return {dP() + a, dImOfAbsV() + b}; }
    Delta<Real> CelticPartialImag() const { return {dAbsP() + a, dImOfAbsV() + b}; }
    // 4·|u|·v·E
    Delta<Real> PartialReal() const { return {dP() + a, dImOfAbsU() + b}; }
    Delta<Real> CelticPartialReal() const { return {dAbsP() + a, dImOfAbsU() + b}; }
    // −4·|u|·v·E
    Delta<Real> PartialRealMbar() const { return {dP() + a, dMinusImOfAbsU() + b}; }
    // b is added here because the helper's factor already carries the minus sign. The
    // Perpendicular forms below use a positive helper and subtract it.
    Delta<Real> CelticPartialRealMbar() const { return {dAbsP() + a, dMinusImOfAbsU() + b}; }
    // −4·u·v·|E|
    Delta<Real> FalseQuasiPerpendicular() const { return {dP() + a, b - dImOfAbsE()}; }
    Delta<Real> CelticFalseQuasiPerpendicular() const { return {dAbsP() + a, b - dImOfAbsE()}; }
    // 4·u·v·|E|
    Delta<Real> FalseQuasiHeart() const { return {dP() + a, dImOfAbsE() + b}; }
    Delta<Real> CelticFalseQuasiHeart() const { return {dAbsP() + a, dImOfAbsE() + b}; }
    // 4·u·|v·E|
    Delta<Real> ImagQuasi() const { return {dP() + a, dImOfAbsVE() + b}; }
    // Takes the real part from dAbsPQuasi, which equals dAbsP in algebra but can differ from it in
    // the last bits.
    Delta<Real> CelticImagQuasi() const { return {dAbsPQuasi() + a, dImOfAbsVE() + b}; }
    // −4·v·|u·E|
    Delta<Real> RealQuasiPerpendicular() const { return {dP() + a, b - dImOfAbsUE()}; }
    Delta<Real> CelticRealQuasiPerpendicular() const { return {dAbsPQuasi() + a, b - dImOfAbsUE()}; }
    // 4·v·|u·E|
    Delta<Real> RealQuasiHeart() const { return {dP() + a, dImOfAbsUE() + b}; }
    Delta<Real> CelticRealQuasiHeart() const { return {dAbsPQuasi() + a, dImOfAbsUE() + b}; }

    // The real part.

    Real P() const { return X2 * X2 + Y2 * Y2 - 6 * X2 * Y2; }
    // u⁴ + v⁴
    Real dFourthPowers() const {
        // Binomial coefficients 4, 6, 4, 1 without the leading power. X = 2, x = 1, Y = 1, y = 0
        // give 32 + 24 + 8 + 1 = 65 = 81 − 16.
        return 4 * X2 * X * x + 6 * X2 * x2 + 4 * X * x2 * x + x2 * x2 + 4 * Y2 * Y * y + 6 * Y2 * y2 + 4 * Y * y2 * y +
               y2 * y2;
    }
    Real dP() const {
        // Adds the change of −6·u²·v². For X = 2, Y = 1, x = 1, y = 0 that is −24 − 6, so the
        // result is 65 − 30 = 35, and P indeed goes from −7 to 28.
        return dFourthPowers() - 12 * X2 * Y * y - 6 * X2 * y2 - 12 * X * x * Y2 - 24 * X * x * Y * y -
               12 * X * x * y2 - 6 * x2 * Y2 - 12 * x2 * Y * y - 6 * x2 * y2;
    }
    Real dPBurningShip() const {
        // Equals dP in algebra. Products such as 6 * X * X * x * x are multiplied from left to
        // right instead of going through the squares, which rounds differently.
        return 4 * X2 * X * x + 6 * X * X * x * x + 4 * X * x * x * x + x2 * x * x + 4 * Y2 * Y * y +
               6 * Y * Y * y * y + 4 * Y * y * y * y + y2 * y * y - 12 * X * X * Y * y - 6 * X * X * y * y -
               12 * X * x * Y * Y - 24 * X * x * Y * y - 12 * X * x * y * y - 6 * x * x * Y * Y - 12 * x * x * Y * y -
               6 * x * x * y * y;
    }
    Real dAbsP() const {
        // With P going from −7 to 28, diffabs(−7, 35) sees the sign change and returns 35 − 14 =
        // 21 = 28 − 7.
        return diffabs(P(), dFourthPowers() - 12 * x * X * Y2 - 6 * x2 * Y2 - 12 * y * X2 * Y - 24 * x * y * X * Y -
                                12 * x2 * y * Y - 6 * y2 * X2 - 12 * x * y2 * X - 6 * x2 * y2);
    }
    Real dAbsPQuasi() const {
        // The second argument has the monomials of dP in yet another order.
        return diffabs(P(), 4 * Y2 * Y * y - 12 * Y2 * x * X + 6 * Y2 * y2 - 6 * Y2 * x2 - 12 * X2 * Y * y -
                                24 * X * Y * x * y + 4 * y2 * y * Y - 12 * y * Y * x2 + 4 * X2 * X * x - 6 * X2 * y2 +
                                6 * X2 * x2 - 12 * y2 * X * x + 4 * x2 * x * X + y2 * y2 - 6 * y2 * x2 + x2 * x2);
    }

    // The imaginary part, and the same with some of its factors inside an absolute value.

    Real dIm() const {
        // Expands 4·u³·v − 4·u·v³ and leaves out the two monomials without x or y. X = 2, Y = 1, x
        // = 1, y = 0 give 48 + 24 + 4 − 4 = 72 = 96 − 24.
        return 12 * X2 * Y * x + 12 * X * Y * x2 - 12 * X * Y2 * y - 12 * X * Y * y2 + 4 * X2 * X * y +
               12 * X2 * y * x + 12 * X * y * x2 - 4 * X * y2 * y + 4 * x2 * x * Y - 4 * x * Y2 * Y - 12 * x * Y2 * y -
               12 * x * Y * y2 + 4 * x2 * x * y - 4 * x * y2 * y;
    }
    Real dAbsIm() const {
        // The first argument is the reference's 4·u·v·E, whose sign selects the branch in diffabs.
        // It vanishes on the diagonals |X| = |Y|, hence ExactDifference.
        return diffabs(ExactDifference(4 * X2 * X * Y, 4 * X * Y2 * Y),
                       -4 * x * Y2 * Y - 12 * y * X * Y2 - 12 * x * y * Y2 + 12 * x * X2 * Y - 12 * y2 * X * Y +
                           12 * x2 * X * Y - 12 * x * y2 * Y + 4 * x2 * x * Y + 4 * y * X2 * X + 12 * x * y * X2 -
                           4 * y2 * y * X + 12 * x2 * y * X - 4 * x * y2 * y + 4 * x2 * x * y);
    }
    Real dImOfAbsU() const {
        // The change of 4·u²·v − 4·v³, the factor that multiplies |u|.
        const Real dFactor = 4 * X2 * y + 8 * X * x * Y + 8 * X * x * y + 4 * x2 * Y + 4 * x2 * y - 12 * y * Y2 -
                             12 * y2 * Y - 4 * y2 * y;
        // The product rule: the pixel's |u| goes with the factor's change, the reference's factor
        // with the change of |u|. X = 2, Y = 1, x = −3, y = 0 give 1·(−12) + (−1)·12 = −24, as
        // 4·|u|·v·E falls from 24 to 0.
        return Abs(X + x) * dFactor + diffabs(X, x) * (4 * X2 * Y - 4 * Y2 * Y);
    }
    Real dMinusImOfAbsU() const {
        // The change of 4·v³ − 4·u²·v, so both products below already have the sign of the negated
        // formula.
        const Real dFactor = 12 * Y2 * y + 12 * Y * y2 + 4 * y2 * y - 8 * x * X * Y - 4 * x2 * Y - 4 * y * X2 -
                             8 * x * y * X - 4 * x2 * y;
        return Abs(X + x) * dFactor + diffabs(X, x) * (4 * Y2 * Y - 4 * X2 * Y);
    }
    Real dImOfAbsV() const {
        const Real dFactor = 12 * X2 * x + 12 * X * x2 + 4 * x2 * x - 4 * x * Y2 - 8 * y * X * Y - 8 * x * y * Y -
                             4 * y2 * X - 4 * x * y2;
        return Abs(Y + y) * dFactor + diffabs(Y, y) * (4 * X2 * X - 4 * X * Y2);
    }
    Real dImOfAbsUV() const {
        // dUV is the change of u·v and pixelUV its full value at the pixel, which the product rule
        // needs inside Abs.
        const Real dUV = X * y + x * Y + x * y, pixelUV = X * Y + X * y + x * Y + x * y;
        return 4 * ((X2 - Y2) * diffabs(X * Y, dUV) + Abs(pixelUV) * (2 * x * X + x2 - 2 * y * Y - y2));
    }
    Real dImOfAbsE() const {
        const Real dE = 2 * x * X - 2 * y * Y - y2 + x2, pixelE = -Y2 - 2 * y * Y + X2 + 2 * x * X - y2 + x2;
        // Here the unfolded factor u·v is taken at the reference for the first product, so its
        // change goes with the pixel's |E|.
        return 4 * (X * Y * diffabs(ExactDifference(X2, Y2), dE) + (X * y + x * Y + x * y) * Abs(pixelE));
    }
    Real dImOfAbsUE() const {
        // Appends the terms common to the change and to the pixel's value of u³ − u·v². The
        // running sum is a parameter so that the additions stay one chain from left to right.
        const auto plusRest = [&](const Real& sum) { return sum + 3 * x * X2 - y2 * X + 3 * x2 * X - x * y2 + x2 * x; };
        const Real dUE = plusRest(-x * Y2 - 2 * y * X * Y - 2 * x * y * Y);
        const Real pixelUE = plusRest(-X * Y2 - x * Y2 - 2 * y * X * Y - 2 * x * y * Y + X2 * X);
        return 4 * (Y * diffabs(ExactDifference(X2 * X, X * Y2), dUE) + y * Abs(pixelUE));
    }
    Real dImOfAbsVE() const {
        const auto plusRest = [&](const Real& sum) {
            return sum + 2 * x * X * Y - 3 * y2 * Y + x2 * Y + y * X2 + 2 * x * y * X - y2 * y + x2 * y;
        };
        // pixelVE has two monomials more than dVE, −Y³ and X²·Y, which make up the reference value
        // of v·E.
        const Real dVE = plusRest(-3 * y * Y2), pixelVE = plusRest(-Y2 * Y - 3 * y * Y2 + X2 * Y);
        return 4 * (x * Abs(pixelVE) + X * diffabs(ExactDifference(X2 * Y, Y2 * Y), dVE));
    }
};
