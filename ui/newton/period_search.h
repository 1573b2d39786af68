#pragma once

#include <array>

#include "ui/newton/decimal_complex.h"
#include "ui/newton/search_monitor.h"

// The box method: the corners of a small square are iterated under z² + c, and the first iteration at which they
// surround the origin is the period of a minibrot inside.

using Quad = std::array<DecimalComplex, 4>;

// Whether the segment meets the positive real half-axis.
bool EdgeCrossesRay(const DecimalComplex& a, const DecimalComplex& b);
bool QuadSurroundsOrigin(const Quad& quad);

struct PeriodResult {
    int period = 0;  // 0 when none was found
    int steps = 0;
};

// Searches the square that reaches 4 / zoom from the centre, at the thread's precision. Gives up at the limit, when
// told to stop, and when all corners have overflowed.
PeriodResult FindPeriod(const DecimalComplex& center, const DecimalNumber& zoom, int limit,
                        const SearchMonitor& monitor);
