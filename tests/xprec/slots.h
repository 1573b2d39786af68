#pragma once

#include <cstring>

#include "xprec/interface.h"

// Slots written and read by their documented layout, without the library's help.

constexpr int VALUE_BYTES = 10;

inline LDSlot Slot(long double value) {
    LDSlot slot{};
    std::memcpy(slot.bytes, &value, VALUE_BYTES);
    return slot;
}

inline long double Value(const LDSlot& slot) {
    long double value = 0;
    std::memcpy(&value, slot.bytes, VALUE_BYTES);
    return value;
}
