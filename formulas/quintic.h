/*
 * Computes one perturbation step for the fold variants of the fifth power. A variant method
 * combines the change of the real part with that of the imaginary part, then adds a and b. A fold
 * around a whole product goes through diffabs with the reference value and the full change; a fold
 * around one factor uses the product rule. At |X| = |Y| both Q and R are −4·X⁴ and not 0 by
 * cancellation, so the folded values are formed with plain subtraction.
 */
#pragma once

#include "formulas/step.h"

// The variants of w⁵ = (u·Q, v·R), with Q = u⁴ − 10·u²·v² + 5·v⁴ and R = 5·u⁴ − 10·u²·v² + v⁴.
template <class Real>
struct Quintic {
    Real X, Y, x, y, a, b;
    // Depends on the members above being initialised first, and is not updated if they change
    // later.
    Real X2 = X * X, Y2 = Y * Y, x2 = x * x, y2 = y * y;

    // (|u|·Q, |v|·R)
    Delta<Real> BurningShip() const {
        const auto minusMixed = [&](const Real& sum) {  // the change of the −10·u²·v² that Q and R share
            return sum - 20 * X * X * Y * y - 10 * X * X * y * y - 20 * X * x * Y * Y - 40 * X * x * Y * y -
                   20 * X * x * y * y - 10 * x * x * Y * Y - 20 * x * x * Y * y - 10 * x * x * y * y;
        };
        // Q and R at the reference. 10 * X * X * Y * Y is multiplied from left to right, so it can
        // round differently from the 10 * X2 * Y2 in dReOfAbsU.
        const Real Q = X2 * X * X - 10 * X * X * Y * Y + 5 * Y * Y * Y * Y;
        const Real R = 5 * X * X * X * X - 10 * X * X * Y * Y + Y2 * Y * Y;
        // Q's own terms are the change of u⁴, which starts the sum, and of 5·v⁴, which is added
        // after the mixed terms.
        const Real dQ = minusMixed(4 * X2 * X * x + 6 * X * X * x * x + 4 * X * x * x * x + x2 * x * x) +
                        20 * Y * Y * Y * y + 30 * Y * Y * y * y + 20 * Y * y * y * y + 5 * y * y * y * y;
        // The same with the roles exchanged: 5·u⁴ starts the sum and v⁴ ends it.
        const Real dR = minusMixed(20 * X * X * X * x + 30 * X * X * x * x + 20 * X * x * x * x + 5 * x * x * x * x) +
                        4 * Y2 * Y * y + 6 * Y * Y * y * y + 4 * Y * y * y * y + y2 * y * y;
        // Each part is a product of a folded and a plain factor. With Y = y = 0, X = 1 and x = −3,
        // |u| goes from 1 to 2 and Q from 1 to 16: 1·1 + 2·15 = 31 = 32 − 1.
        return {diffabs(X, x) * Q + Abs(X + x) * dQ + a, diffabs(Y, y) * R + Abs(Y + y) * dR + b};
    }
    // (|u·Q|, |v·R|)
    Delta<Real> Buffalo() const { return {dAbsRe() + a, dAbsIm() + b}; }
    // (|u·Q|, v·R)
    Delta<Real> Celtic() const {
        // The same fold as dAbsRe, but the reference value is summed in the opposite order, so the
        // sign or last digit of a value close to 0 may differ.
        return {diffabs(X2 * X2 * X - 10 * X2 * X * Y2 + 5 * X * Y2 * Y2, dRe()) + a, dIm() + b};
    }
    // (u·Q, −v·R)
    Delta<Real> Mandelbar() const { return {dReMandelbar() + a, b - dIm()}; }

    // (|u|·Q, v·R)
    Delta<Real> Partial() const { return {dReOfAbsU() + a, dIm() + b}; }
    // (|u|·Q, −v·R)
    Delta<Real> PartialMbar() const { return {dReOfAbsU() + a, b - dIm()}; }
    // (|u·Q|, −v·R)
    Delta<Real> CelticMbar() const { return {dAbsRe() + a, b - dIm()}; }
    // (|u|·Q, −|v·R|)
    Delta<Real> QuasiBurningShip() const { return {dReOfAbsU() + a, b - dAbsIm()}; }
    // (|u|·Q, −v·|R|)
    Delta<Real> QuasiPerpendicular() const { return {dReOfAbsU() + a, b - dImOfAbsR()}; }
    // (|u|·Q, v·|R|)
    Delta<Real> QuasiHeart() const { return {dReOfAbsU() + a, dImOfAbsR() + b}; }

    // The real part, u·Q.

    Real dRe() const {
        // The monomials of u⁵ − 10·u³·v² + 5·u·v⁴ that contain x or y. With Y = y = 0 and X = x =
        // 1 the terms left are 5 + 10 + 10 + 5 + 1 = 31 = 2⁵ − 1.
        return 20 * X * y * Y2 * Y - 30 * X2 * x * Y2 + 30 * X * y2 * Y2 - 30 * X * x2 * Y2 - 20 * X2 * X * y * Y -
               60 * X2 * x * y * Y + 20 * X * y2 * y * Y - 60 * X * x2 * y * Y + 5 * X2 * X2 * x - 10 * X2 * X * y2 +
               10 * X2 * X * x2 - 30 * X2 * x * y2 + 10 * X2 * x2 * x + 5 * X * y2 * y2 - 30 * X * x2 * y2 +
               5 * X * x2 * x2 + 5 * x * Y2 * Y2 + 20 * x * y * Y2 * Y + 30 * x * y2 * Y2 - 10 * x2 * x * Y2 +
               20 * x * y2 * y * Y - 20 * x2 * x * y * Y + 5 * x * y2 * y2 - 10 * x2 * x * y2 + x2 * x2 * x;
    }
    Real dReMandelbar() const {
        // The monomials of dRe, sorted by powers of X and then of x. Mandelbar takes its real part
        // from here, so replacing this by dRe could alter its rounding.
        return 5 * X2 * X2 * x + 10 * X2 * X * x2 + 10 * X2 * x2 * x + 5 * X * x2 * x2 - 20 * X2 * X * Y * y -
               10 * X2 * X * y2 - 30 * X2 * x * Y2 - 60 * X2 * x * Y * y - 30 * X2 * x * y2 - 30 * X * x2 * Y2 -
               60 * X * x2 * Y * y - 30 * X * x2 * y2 + 20 * X * Y2 * Y * y + 30 * X * Y2 * y2 + 20 * X * Y * y2 * y +
               5 * X * y2 * y2 + x2 * x2 * x - 10 * x2 * x * Y2 - 20 * x2 * x * Y * y - 10 * x2 * x * y2 +
               5 * x * Y2 * Y2 + 20 * x * Y2 * Y * y + 30 * x * Y2 * y2 + 20 * x * Y * y2 * y + 5 * x * y2 * y2;
    }
    // The first argument is u·Q at the reference, the second the unfolded change.
    Real dAbsRe() const { return diffabs(5 * X * Y2 * Y2 - 10 * X2 * X * Y2 + X2 * X2 * X, dRe()); }
    Real dReOfAbsU() const {
        // Q at the reference, without the fold; the fold acts on u alone and enters through
        // diffabs(X, x) below.
        const Real Q = X2 * X2 - 10 * X2 * Y2 + 5 * Y2 * Y2;
        const Real dQ = 4 * X2 * X * x + 6 * X2 * x2 + 4 * X * x2 * x + x2 * x2 - 20 * X2 * Y * y - 10 * X2 * y2 -
                        20 * X * x * Y2 - 40 * X * x * Y * y - 20 * X * x * y2 - 10 * x2 * Y2 - 20 * x2 * Y * y -
                        10 * x2 * y2 + 20 * Y2 * Y * y + 30 * Y2 * y2 + 20 * Y * y2 * y + 5 * y2 * y2;
        // If X + x has the other sign, diffabs gives the change of |u| and not x: for X = 1 and x
        // = −3 it is 1.
        return diffabs(X, x) * Q + Abs(X + x) * dQ;
    }

    // The imaginary part, v·R.

    Real dIm() const {
        // The monomials of 5·u⁴·v − 10·u²·v³ + v⁵ that contain x or y. The negated variants
        // subtract this sum from b.
        return 20 * Y * X2 * X * x + 30 * Y * X2 * x2 + 20 * Y * X * x2 * x + 5 * Y * x2 * x2 - 30 * Y2 * X2 * y -
               30 * Y * X2 * y2 - 20 * Y2 * Y * X * x - 60 * Y2 * X * x * y - 60 * Y * X * x * y2 - 10 * Y2 * Y * x2 -
               30 * Y2 * x2 * y - 30 * Y * x2 * y2 + 5 * Y2 * Y2 * y + 10 * Y2 * Y * y2 + 10 * Y2 * y2 * y +
               5 * Y * y2 * y2 + 5 * y * X2 * X2 + 20 * y * X2 * X * x + 30 * y * X2 * x2 + 20 * y * X * x2 * x +
               5 * y * x2 * x2 - 10 * y2 * y * X2 - 20 * y2 * y * X * x - 10 * y2 * y * x2 + y2 * y2 * y;
    }
    Real dAbsIm() const {
        // The monomials of dIm, sorted by powers of Y. The sum must be the unfolded change,
        // because diffabs applies the fold itself.
        const Real change =
            5 * Y2 * Y2 * y - 20 * Y2 * Y * x * X + 10 * Y2 * Y * y2 - 10 * Y2 * Y * x2 - 30 * Y2 * y * X2 -
            60 * Y2 * x * y * X + 10 * Y2 * y2 * y - 30 * Y2 * x2 * y + 20 * Y * x * X2 * X - 30 * Y * y2 * X2 +
            30 * Y * x2 * X2 - 60 * Y * x * y2 * X + 20 * Y * x2 * x * X + 5 * Y * y2 * y2 - 30 * Y * x2 * y2 +
            5 * Y * x2 * x2 + 5 * y * X2 * X2 + 20 * y * x * X2 * X - 10 * y2 * y * X2 + 30 * y * x2 * X2 -
            20 * y2 * y * x * X + 20 * y * x2 * x * X + y2 * y2 * y - 10 * y2 * y * x2 + 5 * y * x2 * x2;
        return diffabs(Y2 * Y2 * Y - 10 * Y2 * Y * X2 + 5 * Y * X2 * X2, change);
    }
    Real dImOfAbsR() const {
        // The first part of the terms that dR and pixelR share. They are split in two so that
        // pixelR can add 5·X⁴ between the parts.
        const auto plusTermsWithY = [&](const Real& sum) {
            return sum - 20 * x * X * Y2 + 6 * y2 * Y2 - 10 * x2 * Y2 - 20 * y * X2 * Y - 40 * x * y * X * Y +
                   4 * y2 * y * Y - 20 * x2 * y * Y;
        };
        const auto plusRest = [&](const Real& sum) {
            return sum + 20 * x * X2 * X - 10 * y2 * X2 + 30 * x2 * X2 - 20 * x * y2 * X + 20 * x2 * x * X + y2 * y2 -
                   10 * x2 * y2 + 5 * x2 * x2;
        };
        const Real R = 5 * X2 * X2 - 10 * X2 * Y2 + Y2 * Y2;
        const Real dR = plusRest(plusTermsWithY(4 * y * Y2 * Y));
        // R at the pixel: the terms of dR plus Y⁴, −10·X²·Y² and 5·X⁴, each put at a set place in
        // the chain.
        const Real pixelR = plusRest(plusTermsWithY(Y2 * Y2 + 4 * y * Y2 * Y - 10 * X2 * Y2) + 5 * X2 * X2);
        // v·|R| changes by the reference's v times the change of |R|, plus y times the pixel's
        // |R|. X = x = 0 and Y = y = 1 give 1·15 + 1·16 = 31 = 2·16 − 1.
        return Y * diffabs(R, dR) + y * Abs(pixelR);
    }
};
