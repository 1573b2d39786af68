#pragma once

#include <immintrin.h>

#include <cstdint>

#include "numeric/floatexp.h"
#include "platform/processor.h"

// A register of doubles in the widest instruction set that the including file is compiled for, and the few operations
// on it that the compiler's own operators lack. The namespace has no name because every width defines the same names.
namespace {

#if defined(__AVX512F__)

inline constexpr VectorWidth BUILT_WIDTH = VectorWidth::AVX512;
using Vector = double __attribute__((vector_size(64)));
inline constexpr __mmask8 ALL_LANES = 0xFF;

inline Vector Broadcast(double value) {
    return _mm512_set1_pd(value);
}
inline Vector Max(Vector a, Vector b) {
    return _mm512_maskz_max_pd(ALL_LANES, a, b);
}
// One bit for each lane that is below `low`, above `high` or not a number.
inline std::uint64_t LanesOutside(Vector v, Vector low, Vector high) {
    return _mm512_cmp_pd_mask(v, low, _CMP_LT_OQ) | _mm512_cmp_pd_mask(v, high, _CMP_NLE_UQ);
}

#elif defined(__AVX2__)

inline constexpr VectorWidth BUILT_WIDTH = VectorWidth::AVX2;
using Vector = double __attribute__((vector_size(32)));

inline Vector Broadcast(double value) {
    return _mm256_set1_pd(value);
}
inline Vector Max(Vector a, Vector b) {
    return _mm256_max_pd(a, b);
}
inline std::uint64_t LanesOutside(Vector v, Vector low, Vector high) {
    return _mm256_movemask_pd(_mm256_or_pd(_mm256_cmp_pd(v, low, _CMP_LT_OQ), _mm256_cmp_pd(v, high, _CMP_NLE_UQ)));
}

#else

inline constexpr VectorWidth BUILT_WIDTH = VectorWidth::SSE2;
using Vector = double __attribute__((vector_size(16)));

inline Vector Broadcast(double value) {
    return _mm_set1_pd(value);
}
inline Vector Max(Vector a, Vector b) {
    return _mm_max_pd(a, b);
}
inline std::uint64_t LanesOutside(Vector v, Vector low, Vector high) {
    return _mm_movemask_pd(_mm_or_pd(_mm_cmplt_pd(v, low), _mm_cmpnle_pd(v, high)));
}

#endif

inline constexpr int VECTOR_LANES = sizeof(Vector) / sizeof(double);
using VectorBits = std::uint64_t __attribute__((vector_size(sizeof(Vector))));
using VectorInMemory = double __attribute__((vector_size(sizeof(Vector)), may_alias));

inline Vector Load(const double* aligned) {
    return *reinterpret_cast<const VectorInMemory*>(aligned);
}
inline void Store(double* aligned, Vector v) {
    *reinterpret_cast<VectorInMemory*>(aligned) = v;
}

inline Vector Magnitude(Vector v) {
    return Vector(VectorBits(v) & (UINT64_MAX >> 1));
}

// v = Mantissa(v) · 2^Exponent(v). Zero has the mantissa ±1 and an exponent of −1023 or below.
// Carry(v) is Exponent(v) for a product of two mantissas, where it can only be 0 or 1.
// Scaled(v, k) = v · 2^k for whole k from −1022 to 1023.
#if defined(__AVX512F__)

inline Vector Mantissa(Vector v) {
    return _mm512_maskz_getmant_pd(ALL_LANES, v, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src);
}
inline Vector Exponent(Vector v) {
    return _mm512_maskz_getexp_pd(ALL_LANES, v);
}
inline Vector Carry(Vector v) {
    return Exponent(v);
}
inline Vector Scaled(Vector v, Vector k) {
    return _mm512_maskz_scalef_pd(ALL_LANES, v, k);
}

#else

// A small whole number added to this one stands in the lowest bits of the sum.
inline constexpr double WHOLE_NUMBER_CARRIER = 0x1p52;

inline Vector Mantissa(Vector v) {
    return Vector((VectorBits(v) & ~floatexp::EXPONENT_MASK) | VectorBits(Broadcast(1)));
}
inline Vector Exponent(Vector v) {
    const VectorBits field = VectorBits(Magnitude(v)) >> floatexp::FRACTION_BITS;
    return Vector(field | VectorBits(Broadcast(WHOLE_NUMBER_CARRIER))) - (WHOLE_NUMBER_CARRIER + floatexp::BIAS);
}
inline Vector Carry(Vector v) {
    return Vector(VectorBits(v) & VectorBits(Broadcast(2))) * 0.5;  // the only bit of 2 is one that nothing below 2 has
}
inline Vector Scaled(Vector v, Vector k) {
    return v * Vector(VectorBits(k + (WHOLE_NUMBER_CARRIER + floatexp::BIAS)) << floatexp::FRACTION_BITS);
}

#endif

}  // namespace
