// Like lane_kernels.cpp, this file is compiled once for each vector width and must emit no function of another file.

#include "render/series_kernels.h"

#include "render/lanes.h"

namespace {

using Number = Lanes<floatexp>;
using Complex = complex<Number>;

// A vector that starts at the last term reaches VECTOR_LANES − 1 entries beyond it, and these must
// still lie within the rows.
static_assert(VECTOR_LANES <= SERIES_PADDING);

Vector LoadUnaligned(const double* entry) {
    // Rows are read from entry 1 and from any a + b, where a Vector's alignment can't be relied
    // on; memcpy needs none.
    Vector v;
    __builtin_memcpy(&v, entry, sizeof v);
    return v;
}

void StoreUnaligned(double* entry, Vector v) {
    __builtin_memcpy(entry, &v, sizeof v);
}

Complex LoadFrom(const CoefficientRows& rows, int m) {
    return {{LoadUnaligned(rows.reVal + m), LoadUnaligned(rows.reExp + m)},
            {LoadUnaligned(rows.imVal + m), LoadUnaligned(rows.imExp + m)}};
}

void StoreFrom(const CoefficientRows& rows, int m, const Complex& value) {
    StoreUnaligned(rows.reVal + m, value.re.val);
    StoreUnaligned(rows.reExp + m, value.re.exp);
    StoreUnaligned(rows.imVal + m, value.im.val);
    StoreUnaligned(rows.imExp + m, value.im.exp);
}

Complex InAllLanes(const CoefficientRows& rows, int m) {
    return {{Broadcast(rows.reVal[m]), Broadcast(rows.reExp[m])}, {Broadcast(rows.imVal[m]), Broadcast(rows.imExp[m])}};
}

void TakeFirstLane(Number& into, const Number& from) {
    into.val[0] = from.val[0];
    into.exp[0] = from.exp[0];
}

}  // namespace

template <VectorWidth WIDTH>
[[gnu::flatten]] void SeriesKernels<WIDTH>::Scale(const complex<floatexp>& slope, CoefficientRows A,
                                                  CoefficientRows next, int terms) {
    const Complex factor{slope.re, slope.im};
    for (int m = 1; m <= terms; m += VECTOR_LANES) StoreFrom(next, m, factor * LoadFrom(A, m));
}

// Adds the part of the square in which A_a is the factor of lower index. `A` and `next` must be
// separate rows, or later vectors would read entries that are already changed.
template <VectorWidth WIDTH>
[[gnu::flatten]] void SeriesKernels<WIDTH>::AddProducts(int a, CoefficientRows A, CoefficientRows next, int terms) {
    const Complex factor = InAllLanes(A, a);
    for (int b = a; a + b <= terms; b += VECTOR_LANES) {
        const Complex product = factor * LoadFrom(A, b);
        const Complex once = LoadFrom(next, a + b) + product;
        Complex twice = once + product;
        // Only the first lane of the first vector pairs a coefficient with itself. For a = 2,
        // entry 4 gets A₂² once, while entry 5 gets A₂·A₃ twice, for both orders of the factors.
        if (b == a) {
            TakeFirstLane(twice.re, once.re);
            TakeFirstLane(twice.im, once.im);
        }
        StoreFrom(next, a + b, twice);
    }
}

template struct SeriesKernels<BUILT_WIDTH>;
