/*
 * Computes how far a pixel's next iterate lies from the reference orbit's, for variants of the
 * cube that fold or negate a part. The reference (X, Y), the pixel's offset (x, y) and the
 * constant's offset (a, b) go in, and the reference's own value cancels on paper, so tiny offsets
 * keep their digits.
 */
#pragma once

#include "formulas/step.h"

// The variants of w³ = (u·Q, v·R), with Q = u² − 3·v² and R = 3·u² − v².
template <class Real>
struct Cubic {
    Real X, Y, x, y, a, b;
    // Computed from the members above, so they must stay declared after them; step_kind::Plain
    // passes the first six values only.
    Real X2 = X * X, Y2 = Y * Y, x2 = x * x, y2 = y * y;

    // (|u|·Q, |v|·R)
    Delta<Real> BurningShip() const {
        return {(X2 - 3 * Y * Y) * diffabs(X, x) + (2 * X * x + x2 - 6 * Y * y - 3 * y2) * Abs(X + x) + a,
                (3 * X * X - Y2) * diffabs(Y, y) + dR() * Abs(Y + y) + b};
    }
    // (|u·Q|, |v·R|)
    Delta<Real> Buffalo() const { return {dAbsRe() + a, dAbsIm() + b}; }
    // (|u·Q|, v·R)
    Delta<Real> Celtic() const { return {dAbsRe() + a, dIm() + b}; }
    // (−u·Q, v·R): at this power alone it is the real part that changes sign.
    Delta<Real> Mandelbar() const {
        return {a - x * (3 * X2 + x2) + 3 * X * (y2 + 2 * Y * y - x2) + 3 * x * (Y2 + 2 * Y * y + y2),
                6 * X * Y * x + 3 * Y * x2 - 3 * Y2 * y - 3 * Y * y2 + 3 * X2 * y + 6 * X * x * y + 3 * x2 * y -
                    y2 * y + b};
    }

    // (|u|·Q, −|v·R|)
    Delta<Real> QuasiBurningShip() const { return {dReOfAbsU() + a, b - dAbsIm()}; }
    // (|u|·Q, v·R)
    Delta<Real> PartialReal() const {
        return {dReOfAbsU() + a,
                6 * X * (Y * x + x * y) + 3 * Y * (x2 - y2) + 3 * y * (X2 - Y2) + y * (3 * x2 - y2) + b};
    }
    // (u·Q, |v|·R)
    Delta<Real> PartialImag() const {
        return {dReExpanded() + a, R() * diffabs(Y, y) + (6 * (X * x) + 3 * x2 - 2 * Y * y - y2) * Abs(Y + y) + b};
    }
    // (u·Q, |v·R|)
    Delta<Real> FlyingSquirrel() const { return {dReExpanded() + a, dAbsIm() + b}; }
    // (|u|·Q, −v·|R|)
    Delta<Real> QuasiPerpendicular() const {
        const Real pixelR = 3 * X2 + 6 * X * x + 3 * x2 - Y2 - 2 * Y * y - y2;
        return {dReOfAbsU() + a, b - diffabs(R(), dR()) * Y - Abs(pixelR) * y};
    }

    Real Q() const { return X2 - 3 * Y2; }
    // With X = 1 and x = 1e-20 a double rounds X + x to 1, and subtracting the squares would give
    // 0; 2·X·x + x2 keeps 2e-20.
    Real dQ() const { return 2 * X * x + x2 - 6 * (Y * y) - 3 * y2; }
    Real R() const { return 3 * X2 - Y2; }
    Real dR() const { return 6 * X * x + 3 * x2 - 2 * Y * y - y2; }

    // u·Q
    Real dRe() const { return x * (3 * X2 + x2) + 3 * X * (x2 - 2 * Y * y - y2) - 3 * x * (Y2 + 2 * Y * y + y2); }
    Real dReExpanded() const {
        return 3 * X2 * x + 3 * X * x2 - 6 * X * Y * y - 3 * X * y2 + x * x2 - 3 * Y2 * x - 6 * Y * x * y - 3 * x * y2;
    }
    Real dAbsRe() const { return diffabs(X * Q(), dRe()); }
    // One factor's change goes with the other at the reference, the other's change with the first
    // at the pixel. For X = 1, x = −3, Y = y = 0 that is 1·1 + 3·2 = 7, the same as |−2|·4 −
    // |1|·1.
    Real dReOfAbsU() const { return Q() * diffabs(X, x) + dQ() * Abs(X + x); }

    // v·R
    Real dIm() const { return 3 * Y * (2 * X * x + x2 - y2) + 3 * y * (X2 + 2 * X * x + x2) - y * (3 * Y2 + y2); }
    Real dAbsIm() const { return diffabs(Y * R(), dIm()); }
};
