/*
 * Converts a FixedFloat to a floatexp by summing its leading significant limbs as a double, then
 * scaling the sum by what the first of them is worth.
 */
#include "numeric/floatexp.h"

#include <algorithm>
#include <array>

#include "numeric/fixed_float.h"

namespace {

// What a unit of each limb is worth.
constexpr auto LIMB_SCALES = [] {
    // One entry more than there are limbs, because a value of zero gives its limb count as the
    // first significant limb.
    std::array<floatexp, FIXEDFLOAT_MAX_LIMBS + 1> scales;
    scales[0] = 1;
    for (std::size_t i = 1; i < scales.size(); ++i) scales[i] = scales[i - 1] / static_cast<double>(LIMB_BASE);
    return scales;
}();

}  // namespace

floatexp& floatexp::setFixedFloat(const FixedFloat& value) {
    // Even if the first limb has a single digit, four limbs give 1 + 3 · 8 = 25 digits, more than
    // a double keeps.
    constexpr int SIGNIFICANT_LIMBS = 4;
    const auto limbs = value.Limbs();
    const int first = value.FirstSignificantLimb();
    double sum = 0;
    for (int i = std::min(first + SIGNIFICANT_LIMBS, static_cast<int>(limbs.size())) - 1; i >= first; --i) {
        sum = static_cast<double>(limbs[i]) + sum / LIMB_BASE;
    }
    const floatexp magnitude = floatexp(sum) * LIMB_SCALES[first];
    return *this = value.IsNegative() ? -magnitude : magnitude;
}
