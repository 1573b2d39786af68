#pragma once

#include "formulas/step.h"

// The variants of w² = (u² − v², 2·u·v).
template <class Real>
struct Quadratic {
    Real X, Y, x, y, a, b;
    Real X2 = X * X, Y2 = Y * Y, x2 = x * x, y2 = y * y;

    // (u² − v², 2·|u·v|)
    Delta<Real> BurningShip() const { return {dRe() + a, 2 * dAbsUV() + b}; }
    // (|u² − v²|, −2·|u·v|)
    Delta<Real> Buffalo() const { return {dAbsRe() + a, b - 2 * dAbsUV()}; }
    // (|u² − v²|, 2·u·v)
    Delta<Real> Celtic() const { return {dAbsRe() + a, 2 * dUV() + b}; }
    // (u² − v², −2·u·v)
    Delta<Real> Mandelbar() const { return {dReMandelbar() + a, b - 2 * dUV()}; }
    // (|u² − v²|, −2·u·v)
    Delta<Real> MandelbarCeltic() const { return {dAbsRe() + a, b - 2 * dUV()}; }

    // (u² − v², −2·|u|·v)
    Delta<Real> PerpendicularMandelbrot() const {
        return {dReMandelbar() + a, b - diffabs(X, x) * Y * 2 - Abs(X + x) * y * 2};
    }
    // (u² − v², −2·u·|v|)
    Delta<Real> PerpendicularBurningShip() const {
        return {dReMandelbar() + a, b - diffabs(Y, y) * X * 2 - Abs(Y + y) * x * 2};
    }
    // (|u² − v²|, −2·|u|·v)
    Delta<Real> PerpendicularCeltic() const { return {dAbsRe() + a, b - Abs(X + x) * y * 2 - diffabs(X, x) * Y * 2}; }
    // (|u² − v²|, −2·u·|v|)
    Delta<Real> PerpendicularBuffalo() const { return {dAbsRe() + a, b - diffabs(Y, y) * X * 2 - Abs(Y + y) * x * 2}; }

    // (u² − v² − |u|, 2·|u·v| − |v|)
    Delta<Real> VoruBuffalo() const {
        return {2 * x * X - 2 * y * Y - y2 + x2 - diffabs(X, x) + a, 2 * dAbsUV() - diffabs(Y, y) + b};
    }

    // u² − v²
    Real dRe() const { return 2 * X * x + x2 - 2 * Y * y - y2; }
    Real dReMandelbar() const { return 2 * X * x + x2 - y2 - 2 * Y * y; }
    Real dAbsRe() const { return diffabs(ExactDifference(X2, Y2), dRe()); }

    // u·v
    Real dUV() const { return X * y + x * Y + x * y; }
    Real dAbsUV() const { return diffabs(X * Y, dUV()); }
};
