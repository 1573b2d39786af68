/*
 * Imitates a skew, its removal and an inflection by moving the pixels of an existing picture,
 * without rendering. Each function replaces the bitmap with one of the same size, so parts that
 * move outside are lost.
 */
#include "ui/skew/warps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "ui/bitmap_transforms.h"
#include "util/parallel_for.h"
#include "util/saturate.h"

namespace {

Bitmap Rotated(const Bitmap& source, double angle) {
    Bitmap result(source.Width(), source.Height());
    RotateBitmap(source, result, source.Width() / 2, source.Height() / 2, angle);
    return result;
}

Bitmap StretchedSideways(const Bitmap& source, double percent) {
    // In a picture 400 wide, 50 percent gives a width of 200 starting at 100; 200 percent gives
    // 800 starting at -200, so both sides are cut off. Saturating keeps a huge percentage within
    // an int.
    const int width = std::max(SaturateToInt(source.Width() * percent / 100), 0);
    const Rect centered{(source.Width() - width) / 2, 0, width, source.Height()};
    Bitmap result(source.Width(), source.Height());
    Stretch(result, centered, source, source.Bounds(), StretchMode::Halftone);
    return result;
}

double HalfDiagonal(const Bitmap& bitmap) {
    // Squared in 64 bits, because the square of a large side would overflow an int. The lower
    // limit of 1 keeps the radius from being zero as a divisor.
    const auto quarterSquare = [](std::int64_t side) { return side * side / 4; };
    return std::max(std::sqrt(quarterSquare(bitmap.Width()) + quarterSquare(bitmap.Height())), 1.0);
}

}  // namespace

void SkewPreview(Bitmap& bitmap, const Skew& skew) {
    bitmap = StretchedSideways(Rotated(bitmap, skew.Radians()), skew.stretchPercent);
}

void UnskewPreview(Bitmap& bitmap, const Skew& skew) {
    // The reverse of SkewPreview in order as well as amount: a stretch of 200 percent is undone by
    // 50, and then the turn is taken back.
    bitmap = Rotated(StretchedSideways(bitmap, 100 * 100 / skew.stretchPercent), -skew.Radians());
}

// As complex numbers about the point, the pixel z shows the source at −z² / R.
void InflectionPreview(Bitmap& bitmap, int px, int py) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    const double radius = HalfDiagonal(bitmap);
    // Pixels are read from all over the old picture, so it must stay unchanged while the new one
    // is written.
    const Bitmap source = std::exchange(bitmap, Bitmap(width, height));

    ParallelFor(height, width, [&](int j) {
        const double dy = static_cast<double>(j) - py;
        for (int i = 0; i < width; ++i) {
            const double dx = static_cast<double>(i) - px;
            // Points on opposite sides of (px, py) have the same squares and product, so they show
            // the same source pixel; that doubles the shape.
            const double x = px - (dx * dx - dy * dy) / radius;
            const double y = py - 2 * dx * dy / radius;
            // The casts below cut toward zero, so a coordinate between -1 and 0 still lands on
            // pixel 0.
            if (x > -1 && x < width && y > -1 && y < height) {
                bitmap.Row(j)[i] = source.Row(static_cast<int>(y))[static_cast<int>(x)];
            }
        }
    });
}
