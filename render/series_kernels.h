#pragma once

#include "numeric/complex.h"
#include "numeric/floatexp.h"
#include "platform/processor.h"

// Coefficients laid out for vector loads: entry m of each array belongs to dc^m. The kernels read and write whole
// vectors, so each array has SERIES_PADDING entries beyond the last term, whose content never reaches a term.
struct CoefficientRows {
    double *reVal, *reExp, *imVal, *imExp;
};

constexpr int SERIES_PADDING = 8;

// The inner loops of the coefficients' step at power 2, several terms at once. They are compiled once for each vector
// width, and only a width that the processor has may be called.
template <VectorWidth WIDTH>
struct SeriesKernels {
    // next[m] = slope · A[m]
    static void Scale(const complex<floatexp>& slope, CoefficientRows A, CoefficientRows next, int terms);

    // next[2a] gains A[a]², and next[a + b] gains A[a] · A[b] twice for each b above a.
    static void AddProducts(int a, CoefficientRows A, CoefficientRows next, int terms);
};
