/*
 * Picks the tolerance by the formula's type and power; the variant for doubles overrides some
 * types and leaves the rest to the general one.
 */
#include "reference/glitch_tolerance.h"

#include <algorithm>

#include "formulas/fractal_types.h"

namespace {

double MandelbrotTolerance(int power) {
    if (power <= 2) return 1e-7;
    if (power == 3) return 1e-6;
    if (power == 4) return 1e-5;

    constexpr double HIGHEST = 0.5;
    double tolerance = 1e-4;
    // Every second power allows ten times more: power 9 gives about 0.01, power 11 about 0.1, and
    // from 13 on HIGHEST caps it.
    for (int i = 0; i < (power - 5) / 2 && tolerance < HIGHEST; ++i) tolerance *= 10;
    return std::min(tolerance, HIGHEST);
}

}  // namespace

double GlitchTolerance(const Formula& formula) {
    const int type = formula.type;
    if (!HasOwnStep(type, formula.power)) return MandelbrotTolerance(formula.power);
    if (type <= 4) return formula.power <= 3 ? 1e-7 : MandelbrotTolerance(formula.power);
    if (type <= 32) return 1e-7;
    if (type <= 39) return 1e-6;
    return 1e-4;
}

double GlitchToleranceDouble(const Formula& formula) {
    const int type = formula.type;
    // This range lies inside the next one, so it has to be tested first.
    if (27 <= type && type <= 31) return 1e-4;
    if (15 <= type && type <= 32) return 1e-5;
    return GlitchTolerance(formula);
}
