#pragma once

#include <atomic>

#include "formulas/formula.h"
#include "numeric/complex.h"

// Z′ = f(Z) + C for every fractal type, in FixedFloat or floatexp. A type without a formula of its own at the power
// given is the Mandelbrot formula of that power.
template <class Real>
class ReferenceStep {
public:
    ReferenceStep(const Formula& formula, const complex<Real>& c, const std::atomic<bool>& stop);

    // A high power takes long enough to heed the stop flag; once that is set, the result means nothing.
    complex<Real> operator()(const complex<Real>& z) const;

private:
    complex<Real> ApplyFormula(const complex<Real>& z) const;
    complex<Real> Power(const complex<Real>& z) const;

    int m_type;
    int m_power;
    complex<Real> m_factor;
    complex<Real> m_c;
    const std::atomic<bool>& m_stop;
};
