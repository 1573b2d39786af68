#pragma once

#include <span>

#include "numeric/complex.h"
#include "numeric/floatexp.h"
#include "platform/processor.h"

// Replaces each dc by the sum of coefficient[k] · dc^(k + 1), added in the order of k. There is at least one
// coefficient.
void ApplySeries(std::span<const floatexp> coefficientRe, std::span<const floatexp> coefficientIm,
                 std::span<complex<floatexp>> values, VectorWidth width = WidestVectorWidth());
