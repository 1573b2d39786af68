// Like lane_kernels.cpp, this file is compiled once for each vector width and must emit no function of another file.

#include "render/series_kernels.h"

#include "render/lanes.h"

namespace {

using Number = Lanes<floatexp>;
using Complex = complex<Number>;
using UnalignedVector = double __attribute__((vector_size(sizeof(Vector)), may_alias, aligned(sizeof(double))));

static_assert(VECTOR_LANES <= SERIES_PADDING);

UnalignedVector& At(double* entry) {
    return *reinterpret_cast<UnalignedVector*>(entry);
}

Complex LoadFrom(const CoefficientRows& rows, int m) {
    return {{At(rows.reVal + m), At(rows.reExp + m)}, {At(rows.imVal + m), At(rows.imExp + m)}};
}

void StoreFrom(const CoefficientRows& rows, int m, const Complex& value) {
    At(rows.reVal + m) = value.re.val;
    At(rows.reExp + m) = value.re.exp;
    At(rows.imVal + m) = value.im.val;
    At(rows.imExp + m) = value.im.exp;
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

template <VectorWidth WIDTH>
[[gnu::flatten]] void SeriesKernels<WIDTH>::AddProducts(int a, CoefficientRows A, CoefficientRows next, int terms) {
    const Complex factor = InAllLanes(A, a);
    for (int b = a; a + b <= terms; b += VECTOR_LANES) {
        const Complex product = factor * LoadFrom(A, b);
        const Complex once = LoadFrom(next, a + b) + product;
        Complex twice = once + product;
        if (b == a) {
            TakeFirstLane(twice.re, once.re);
            TakeFirstLane(twice.im, once.im);
        }
        StoreFrom(next, a + b, twice);
    }
}

template struct SeriesKernels<BUILT_WIDTH>;
