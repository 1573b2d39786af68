/*
 * Asks the processor for its features and reduces the answer to one widest width, from which the
 * list of usable widths follows.
 */
#include "platform/processor.h"

VectorWidth WidestVectorWidth() {
    __builtin_cpu_init();  // callers may run during static initialisation
    if (!__builtin_cpu_supports("avx2")) return VectorWidth::SSE2;
    // Lacking one of the four parts, the processor counts as AVX2.
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    return avx512 ? VectorWidth::AVX512 : VectorWidth::AVX2;
}

std::vector<VectorWidth> SupportedVectorWidths() {
    std::vector<VectorWidth> widths;
    for (const VectorWidth width : {VectorWidth::SSE2, VectorWidth::AVX2, VectorWidth::AVX512}) {
        // Relies on the enum's order, narrowest first.
        if (width <= WidestVectorWidth()) widths.push_back(width);
    }
    return widths;
}
