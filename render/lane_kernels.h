#pragma once

#include <cstdint>

#include "platform/processor.h"
#include "render/lane_group.h"
#include "render/pixel_loop.h"

// The inner loops. They are compiled once for each vector width, and only a width that the processor has may be called.

struct Advance {
    int index;              // the next one to iterate
    std::uint64_t flagged;  // the lanes that have escaped or glitched at the one before
};

template <VectorWidth WIDTH>
struct LaneKernels {
    // Iterates a group from index `from` to `to`, or just until a pixel needs attention.
    static Advance Iterate(const PixelLoop<double>& loop, LaneGroup<double>& group, int from, int to);
    static Advance Iterate(const PixelLoop<floatexp>& loop, LaneGroup<floatexp>& group, int from, int to);

    // Replaces each of the first `count` values dc = re + i·im by the sum of coefficient[k] · dc^(k + 1).
    static void Series(const floatexp* coefficientRe, const floatexp* coefficientIm, int terms,
                       LaneColumn<floatexp>& re, LaneColumn<floatexp>& im, int count);
};

template <class Use>
auto WithLaneKernels(VectorWidth width, Use use) {
    if (width == VectorWidth::AVX512) return use(LaneKernels<VectorWidth::AVX512>());
    if (width == VectorWidth::AVX2) return use(LaneKernels<VectorWidth::AVX2>());
    return use(LaneKernels<VectorWidth::SSE2>());
}
