#pragma once

#include "platform/bitmap.h"

// The whole bitmap at a new size, smoothly.
Bitmap ScaleBitmap(const Bitmap& bitmap, int width, int height);

// Fills `destination`, another bitmap of any size, with the source turned clockwise by `angle` radians about (cx, cy).
// What has no source pixel takes the colour of the source's bottom left corner.
void RotateBitmap(const Bitmap& source, Bitmap& destination, int cx, int cy, double angle);

// Copies the source into another bitmap, moved by (dx, dy). What it doesn't cover stays as it is.
void DrawShifted(const Bitmap& source, Bitmap& destination, int dx, int dy);
