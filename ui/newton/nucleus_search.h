#pragma once

#include <optional>

#include "ui/newton/decimal_complex.h"
#include "ui/newton/search_monitor.h"

// Newton's method for the nucleus of a minibrot: the c at which the orbit of 0 under z² + c returns to 0 after one
// period. Both functions give nothing when they are told to stop.

// The digits that a calculation keeps beyond those of the scale it works at.
constexpr int NEWTON_GUARD_DIGITS = 6;
// Enough for values of which only the first few digits matter.
constexpr int ESTIMATE_DIGITS = 40;

struct Nucleus {
    DecimalComplex c;
    int period = 0;  // the one searched for, or a divisor: their nuclei are roots too
    int passes = 0;  // before the one that converged
    int digits = 0;  // enough to tell the nucleus from the rest of its minibrot
};

// Steps from the start, at the thread's precision, until the square of a step or of 1 / derivative is below 1 / zoom³.
// That criterion knows the view but not the minibrot, which may be far smaller, and an orbit that escapes meets it too.
// So the search then goes on, with more digits if need be, until c lies well inside the minibrot.
// Gives nothing when that takes more passes than the limit, when the derivative is 0, and when the orbit has escaped.
std::optional<Nucleus> NewtonSearch(const DecimalComplex& start, int period, int passLimit, const DecimalNumber& zoom,
                                    const SearchMonitor& monitor);

// The minibrot's size and direction as a multiple of the whole set's. The orbit has the thread's precision.
std::optional<DecimalComplex> EstimateMinibrotSize(const DecimalComplex& c, int period, const SearchMonitor& monitor);
