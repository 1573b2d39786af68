#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/pixel_map.h"
#include "render/pixel_queue.h"

// Whether two iterations lie less than `tolerance` apart. A pixel that isn't computed matches nothing.
inline bool IsBlobValue(int a, int b, int tolerance) {
    return a != PIXEL_NOT_COMPUTED && b != PIXEL_NOT_COMPUTED && std::abs(std::int64_t{a} - b) < tolerance;
}

// Overwrites the pixels of `iteration` that are connected with `seed` and returns how many they were. The work is
// limited to about twice a 640 × 360 picture, so a larger blob is filled only in part.
int FloodFillBlob(PixelMap<int>& map, PixelPos seed, int iteration, int fillValue);
