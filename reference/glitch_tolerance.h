#pragma once

#include "formulas/formula.h"

// A pixel is glitched when its |Z + z|² falls below the tolerance times the reference's |Z|².

// For an orbit stored in floatexp or the 80-bit type.
double GlitchTolerance(const Formula& formula);

// For an orbit stored in doubles.
double GlitchToleranceDouble(const Formula& formula);
