#pragma once

#include <cstdint>

#include "xprec/interface.h"

// The 80-bit type as the library keeps it: in slots of 12 bytes, and computed with 53 significant bits.

// The compiler takes a long double for 16 aligned bytes, so these two name the 10-byte load and store themselves.
inline long double Load(const LDSlot& slot) {
    long double value;
    asm("fldt %1" : "=t"(value) : "m"(slot));
    return value;
}

inline void Store(LDSlot& slot, long double value) {
    asm("fstpt %0" : "+m"(slot) : "t"(value) : "st");
}

// While one lives, this thread's 80-bit arithmetic rounds to the nearest 53-bit significand: the digits of the other
// two precision paths, with a wider range. Only memory accesses are sure to stay inside its scope, so operands must be
// loaded and results stored there.
class DoubleRounding {
public:
    DoubleRounding() {
        asm volatile("fnstcw %0" : "=m"(m_callersMode));
        SetMode((m_callersMode & ~PRECISION_AND_ROUNDING) | NEAREST_53_BITS);
    }
    ~DoubleRounding() { SetMode(m_callersMode); }
    DoubleRounding(const DoubleRounding&) = delete;
    DoubleRounding& operator=(const DoubleRounding&) = delete;

private:
    static constexpr std::uint16_t PRECISION_AND_ROUNDING = 0x0F00;
    static constexpr std::uint16_t NEAREST_53_BITS = 0x0200;

    static void SetMode(std::uint16_t mode) { asm volatile("fldcw %0" : : "m"(mode) : "memory"); }

    std::uint16_t m_callersMode = 0;
};
