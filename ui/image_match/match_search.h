#pragma once

#include "platform/bitmap.h"

// The arithmetic of the image-match search.

// The sum of the squared differences in brightness; 0 if the sizes differ.
double ImageDifference(const Bitmap& bitmap, const Bitmap& target);

struct MatchMove {
    int x = 0;  // in pixels
    int y = 0;
    double rotation = 0;  // in radians

    bool operator==(const MatchMove&) const = default;
};

// The move that follows so many without an improvement. A cycle visits the ring of a point's eight neighbours at three
// rotations and ends where it began; each cycle's ring is a pixel wider.
MatchMove MatchMoveAt(int step);
