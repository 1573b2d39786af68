/*
 * Resizes, rotates and shifts bitmaps. Scaling and shifting are left to the stretch functions,
 * while rotation walks the destination's rows in parallel and mixes each colour from up to four
 * source pixels.
 */
#include "ui/bitmap_transforms.h"

#include <algorithm>
#include <cmath>

#include "util/parallel_for.h"

namespace {

// The mean of a horizontal, a vertical and a diagonal linear interpolation at a point inside the bitmap.
ColorBGR Sample(const Bitmap& source, double x, double y) {
    // The cast rounds down only because RotateBitmap clamps the point to 0 or more.
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    const double fx = x - ix;
    const double fy = y - iy;
    const double diagonal = (fx + fy) / 2;

    const bool hasRight = ix + 1 < source.Width();
    const bool hasBelow = iy + 1 < source.Height();
    const ColorBGR here = source.Get(ix, iy);
    const ColorBGR right = hasRight ? source.Get(ix + 1, iy) : here;
    const ColorBGR below = hasBelow ? source.Get(ix, iy + 1) : here;
    const ColorBGR across = hasRight && hasBelow ? source.Get(ix + 1, iy + 1) : here;

    // Summed as differences, so that an even area keeps its colour exactly.
    const auto mix = [&](std::uint8_t ColorBGR::*channel) {
        const int base = here.*channel;
        // With 100 here and below, 130 right and across, and both fractions 0.5, change is 15 + 0
        // + 15 = 30 and the result 110.
        const double change =
            fx * (right.*channel - base) + fy * (below.*channel - base) + diagonal * (across.*channel - base);
        return static_cast<std::uint8_t>(base + change / 3);
    };
    return {mix(&ColorBGR::blue), mix(&ColorBGR::green), mix(&ColorBGR::red)};
}

}  // namespace

Bitmap ScaleBitmap(const Bitmap& bitmap, int width, int height) {
    if (width == bitmap.Width() && height == bitmap.Height()) return bitmap;
    return Stretched(bitmap, width, height, StretchMode::Halftone);
}

void RotateBitmap(const Bitmap& source, Bitmap& destination, int cx, int cy, double angle) {
    if (source.Empty()) return;
    const ColorBGR fill = source.Get(0, source.Height() - 1);
    const double c = std::cos(angle);
    const double s = std::sin(angle);

    ParallelFor(destination.Height(), destination.Width(), [&](int y) {
        for (int x = 0; x < destination.Width(); ++x) {
            // Working back from the destination leaves no holes. At a quarter turn c = 0 and s =
            // 1, so (cx + 10, cy) reads (cx, cy − 10).
            const double fromX = cx + c * (x - cx) + s * (y - cy);
            const double fromY = cy + c * (y - cy) - s * (x - cx);
            // A point less than one pixel before the first is moved onto it: −0.4 becomes 0, as a
            // negative fraction would extrapolate.
            const bool inside = fromX > -1 && fromX < source.Width() && fromY > -1 && fromY < source.Height();
            destination.Set(x, y, inside ? Sample(source, std::max(fromX, 0.0), std::max(fromY, 0.0)) : fill);
        }
    });
}

void DrawShifted(const Bitmap& source, Bitmap& destination, int dx, int dy) {
    // Both rectangles have the same size, so nothing is scaled.
    Stretch(destination, {dx, dy, source.Width(), source.Height()}, source, source.Bounds(), StretchMode::Nearest);
}
