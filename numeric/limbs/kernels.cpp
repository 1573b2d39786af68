/*
 * Picks the kernel table for a vector width, with SSE2 as the fallback.
 */
#include "numeric/limbs/kernels.h"

const LimbKernels& LimbKernelsFor(VectorWidth width) {
    if (width == VectorWidth::AVX512) return LIMB_KERNELS_AVX512;
    return width == VectorWidth::AVX2 ? LIMB_KERNELS_AVX2 : LIMB_KERNELS_SSE2;
}
