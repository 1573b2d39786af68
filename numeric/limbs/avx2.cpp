/*
 * Instantiates the shared limb loops for AVX2, with four limbs to a vector.
 */
#include <immintrin.h>

#include "numeric/limbs/vector_loops.h"

namespace {

struct Avx2 {
    using Vector [[gnu::vector_size(32)]] = std::uint64_t;

    static Vector Times(Vector a, Vector b) { return Vector(_mm256_mul_epu32(__m256i(a), __m256i(b))); }
    static bool AnyNegative(Vector v) { return _mm256_movemask_pd(__m256d(v)) != 0; }
    // Indices from 4 on count into `next`, so 4 is its first lane.
    static Vector Advance(Vector v, Vector next) { return __builtin_shufflevector(v, next, 1, 2, 3, 4); }
};

}  // namespace

constinit const LimbKernels LIMB_KERNELS_AVX2 = VectorLoops<Avx2>::Kernels();
