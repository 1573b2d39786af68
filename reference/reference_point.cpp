#include "reference/reference_point.h"

#include <cmath>

#include "formulas/fractal_types.h"

namespace {

// The largest |Z|^degree left to a FixedFloat: every sum of the step's terms then keeps to eight integer digits.
constexpr double FITTING_POWER = 1e7;

// A part stops growing here, so that its square is still a double and the value goes on counting as escaped.
constexpr floatexp LARGEST_PART = 1e150;

int Degree(const Formula& formula) {
    const int degree =
        HasOwnStep(formula.type, formula.power) ? FractalTypeTable[formula.type].degree : DEGREE_BY_POWER;
    return degree == DEGREE_BY_POWER ? formula.power : degree;
}

bool SideThreadsPay(const Formula& formula) {
    return formula.power == 2 && !HasOwnStep(formula.type, formula.power) &&
           g_fixedFloatLimbLimit >= MIN_PARALLEL_LIMBS && ProcessorCount() > 1;
}

complex<floatexp> ToFloatExp(const complex<FixedFloat>& z) {
    return {floatexp().setFixedFloat(z.re), floatexp().setFixedFloat(z.im)};
}

floatexp Capped(floatexp part) {
    if (part > LARGEST_PART) return LARGEST_PART;
    return part < -LARGEST_PART ? -LARGEST_PART : part;
}

}  // namespace

ReferencePoint::ReferencePoint(const Formula& formula, const complex<FixedFloat>& c, const std::atomic<bool>& stop)
    : m_c(c),
      m_z{FixedFloat(formula.seedR), FixedFloat(formula.seedI)},
      m_step(formula, c, stop),
      m_fittingSquare(std::pow(FITTING_POWER, 2.0 / Degree(formula))),
      m_largeStep(formula, ToFloatExp(c), stop) {
    if (SideThreadsPay(formula)) m_parallelStep.emplace(m_z, m_c);
}

void ReferencePoint::Advance() {
    if (!m_large && !NextStepFits()) m_large = ToFloatExp(m_z);

    if (m_large) {
        const complex<floatexp> next = m_largeStep(*m_large);
        m_large = {Capped(next.re), Capped(next.im)};
    } else if (m_parallelStep) {
        m_parallelStep->Advance();
    } else {
        m_z = m_step(m_z);
    }
}

complex<floatexp> ReferencePoint::Value() const {
    return m_large ? *m_large : ToFloatExp(m_z);
}

bool ReferencePoint::NextStepFits() const {
    const double x = m_z.re.ToDouble(), y = m_z.im.ToDouble();
    return x * x + y * y <= m_fittingSquare;
}
