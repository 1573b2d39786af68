#pragma once

// One step of perturbation. A pixel's value is Z + z, with Z the reference orbit's value; for the formula f the step
// gives the next delta z′ = f(Z + z) − f(Z) + dc, in a form in which nothing cancels.
//
// A step is a template over its number type, so that one text serves double, floatexp, their vector lanes and the
// 80-bit type. It may use +, − and ·, whole-number constants, Abs(v) and diffabs(c, d), and never branches.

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
