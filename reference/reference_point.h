#pragma once

#include <atomic>
#include <optional>

#include "formulas/formula.h"
#include "numeric/complex.h"
#include "numeric/fixed_float.h"
#include "numeric/floatexp.h"
#include "reference/parallel_step.h"
#include "reference/reference_step.h"

// The reference's value Z on its way from the seed, at the FixedFloat precision in force.
//
// An escaping Z soon outgrows a FixedFloat, at a high power in the very step in which it escapes, and the pixels that
// escape with it need its true size for their smooth fraction. They don't need its far digits any more, so those last
// steps are taken in floatexp.
class ReferencePoint {
public:
    ReferencePoint(const Formula& formula, const complex<FixedFloat>& c, const std::atomic<bool>& stop);

    // Once the stop flag is set, the value that this leaves means nothing.
    void Advance();

    // visitor(Z), with Z as a complex<FixedFloat> or a complex<floatexp>.
    auto Visit(auto&& visitor) const { return m_large ? visitor(*m_large) : visitor(m_z); }
    complex<floatexp> Value() const;

private:
    bool NextStepFits() const;

    complex<FixedFloat> m_c;
    complex<FixedFloat> m_z;
    ReferenceStep<FixedFloat> m_step;
    std::optional<ParallelStep> m_parallelStep;

    double m_fittingSquare;  // the largest |Z|² from which a step stays within a FixedFloat
    std::optional<complex<floatexp>> m_large;
    ReferenceStep<floatexp> m_largeStep;
};
