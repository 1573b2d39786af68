/*
 * Instantiates the shared limb loops for SSE2, with two limbs to a vector.
 */
#include <immintrin.h>

#include "numeric/limbs/vector_loops.h"

namespace {

struct Sse2 {
    using Vector [[gnu::vector_size(16)]] = std::uint64_t;

    static Vector Times(Vector a, Vector b) { return Vector(_mm_mul_epu32(__m128i(a), __m128i(b))); }
    static bool AnyNegative(Vector v) { return _mm_movemask_pd(__m128d(v)) != 0; }
    // Index 1 is the upper lane of `v`, index 2 the lower lane of `next`.
    static Vector Advance(Vector v, Vector next) { return __builtin_shufflevector(v, next, 1, 2); }
};

}  // namespace

constinit const LimbKernels LIMB_KERNELS_SSE2 = VectorLoops<Sse2>::Kernels();
