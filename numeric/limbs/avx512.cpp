#include <immintrin.h>

#include "numeric/limbs/vector_loops.h"

namespace {

struct Avx512 {
    using Vector [[gnu::vector_size(64)]] = std::uint64_t;

    // The same instruction as _mm512_mul_epu32, for which GCC 12 gives a false warning.
    static Vector Times(Vector a, Vector b) { return Vector(_mm512_maskz_mul_epu32(0xFF, __m512i(a), __m512i(b))); }
    static bool AnyNegative(Vector v) { return _mm512_movepi64_mask(__m512i(v)) != 0; }
    static Vector Advance(Vector v, Vector next) { return __builtin_shufflevector(v, next, 1, 2, 3, 4, 5, 6, 7, 8); }
};

}  // namespace

constinit const LimbKernels LIMB_KERNELS_AVX512 = VectorLoops<Avx512>::Kernels();
