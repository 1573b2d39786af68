#pragma once

#include <cstdint>

#include "platform/processor.h"

// The inner loops of FixedFloat, on magnitudes. They give the same limbs at every vector width.

constexpr std::int64_t LIMB_BASE = 100'000'000;

// The loops load and store whole vectors, so every limb array given to them has room up to a multiple of this.
constexpr int LIMB_GROUP = 8;
constexpr int LIMB_CAPACITY = 2528;

struct LimbRange {
    const std::int64_t* limbs;
    int count;
};

// Each writes `count` limbs, leaves limb 0 unreduced, and takes missing limbs for zero. No operand has more than
// `count` limbs or overlaps the result.
struct LimbKernels {
    // Limb 0 wraps round to a negative number when it overflows.
    void (*add)(std::int64_t* result, int count, LimbRange a, LimbRange b);
    // For a >= b.
    void (*subtract)(std::int64_t* result, int count, LimbRange a, LimbRange b);
    // These two need limb 0 below the base as well. They leave out the products of limbs i and j with i + j >= count.
    void (*multiply)(std::int64_t* result, int count, LimbRange a, LimbRange b);
    void (*square)(std::int64_t* result, int count, LimbRange a);
};

extern const LimbKernels LIMB_KERNELS_SSE2;
extern const LimbKernels LIMB_KERNELS_AVX2;
extern const LimbKernels LIMB_KERNELS_AVX512;

const LimbKernels& LimbKernelsFor(VectorWidth width);
