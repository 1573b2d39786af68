#pragma once

#include <cmath>
#include <concepts>

#include "numeric/floatexp.h"

// One step of perturbation. A pixel's value is Z + z, with Z the reference orbit's value; for the formula f the step
// gives the next delta z′ = f(Z + z) − f(Z) + dc, in a form in which nothing cancels.
//
// A step is a template over its number type, so that one text serves double, floatexp, their vector lanes and the
// 80-bit type. It may use +, − and ·, constants (which convert to the number type implicitly), Abs(v) and
// diffabs(c, d), and never branches. A folded expression that is 0 where |X| = |Y| is formed with ExactDifference.
//
// In the steps' comments a formula is the pair (real part, imaginary part) of f at w = u + i·v, and dE is the change of
// an expression E between the reference and the pixel. Three rules give every step:
//     a polynomial P changes by those monomials of P(Z + z) that contain x or y,
//     |E| changes by diffabs(E, dE),
//     |E|·P changes by diffabs(E, dE)·P + |E + dE|·dP.
// Every operation rounds, and near the boundary of the set the last bit decides a pixel's count. The order of the terms
// is therefore part of a formula: that is why some sums stand in more than one order, and why none may be tidied.

template <class Real>
struct StepInput {
    Real X, Y;  // the reference value Z
    Real x, y;  // the pixel's delta z
    Real a, b;  // dc, the pixel's offset from the reference point
};

template <class Real>
struct Delta {
    Real x, y;
};

// Mandelbrot of power 2 and 3 has one form for floatexp and one for the processor's own types. A type of floatexp lanes
// specialises this to true, so that it gives the results of floatexp.
template <class Real>
inline constexpr bool IS_FLOATEXP = std::same_as<Real, floatexp>;

template <std::floating_point Real>
Real Abs(Real value) {
    return std::abs(value);
}

template <std::floating_point Real>
Real ExactDifference(Real a, Real b) {
    return a - b;
}

// |c + d| − |c| without cancellation.
template <std::floating_point Real>
Real diffabs(Real c, Real d) {
    if (c > 0) return c + d > 0 ? d : -d - (c + c);
    if (c < 0) return c + d > 0 ? d + (c + c) : -d;
    return Abs(d);
}
