#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

// Conversions to int that are defined for every value: beyond the range they give its nearest end.

// Truncates toward zero; not a number gives 0.
constexpr int SaturateToInt(double value) {
    return value == value ? static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX)) : 0;
}

constexpr int SaturateToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}
