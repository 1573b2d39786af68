#include "engine/smooth_fraction.h"

#include <cmath>

#include "engine/fractal_engine.h"
#include "render/pixel_loop.h"

namespace {

float FiniteOrZero(double fraction) {
    const auto stored = static_cast<float>(fraction);
    return IsFiniteDouble(stored) ? stored : 0;
}

// Moves whole units from the fraction to the iteration, which leaves the smooth count as it is.
PixelValue WithFractionInRange(PixelValue value) {
    const float units = value.fraction < 0 || value.fraction > 1 ? std::floor(value.fraction) : 0;
    const int iteration = value.iteration - static_cast<int>(units);
    // Far outside the set the count falls below 0, where it would read as "not computed".
    if (iteration < 0) return {0, 1};
    return {iteration, value.fraction - units};
}

}  // namespace

bool IsFiniteDouble(double value) {
    return std::isfinite(value);
}

PixelValue SmoothValue(const RenderPlan& plan, const PixelEnd& end) {
    const double radius = std::sqrt(end.test1);
    if (plan.smoothMethod == SmoothMethod::Bailout2) {
        return {end.iteration, FiniteOrZero((radius - plan.bailout) / (radius - std::sqrt(end.test2)))};
    }
    return WithFractionInRange(
        {end.iteration, FiniteOrZero(std::log(std::log(radius)) / std::log(plan.formula.power))});
}
