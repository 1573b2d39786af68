/*
 * Checks RotateBitmap on small colour ramps, where a pixel's colour tells its column and row, so
 * the result shows which source position was read. One test covers angle zero, one a quarter turn
 * and one an angle that needs interpolation.
 */
#include "ui/bitmap_transforms.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Red grows with x and green with y.
Bitmap Ramps(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Sizes up to 9 keep 30 · 8 = 240 within a byte; x = 9 would give 270 and wrap.
            bitmap.Set(x, y, {77, static_cast<std::uint8_t>(30 * y), static_cast<std::uint8_t>(30 * x)});
        }
    }
    return bitmap;
}

TEST(RotateBitmap, ByNothingCopies) {
    Bitmap result(9, 5);
    RotateBitmap(Ramps(9, 5), result, 4, 2, 0);
    EXPECT_EQ(result, Ramps(9, 5));
}

TEST(RotateBitmap, TurnsClockwiseAndFillsWhatHasNoSource) {
    const Bitmap source = Ramps(9, 5);
    Bitmap result(9, 5);
    RotateBitmap(source, result, 4, 2, std::numbers::pi / 2);
    // Below the centre now lies what was to its right.
    EXPECT_NEAR(result.Get(4, 4).red, source.Get(6, 2).red, 1);
    EXPECT_NEAR(result.Get(4, 4).green, source.Get(6, 2).green, 1);
    // The corner would come from (2, -2), above the source, so it gets the bottom left pixel's
    // colour.
    EXPECT_EQ(result.Get(8, 0), source.Get(0, 4));
}

TEST(RotateBitmap, AveragesThreeInterpolations) {
    Bitmap result(9, 5);
    RotateBitmap(Ramps(9, 5), result, 4, 2, std::numbers::pi / 6);
    // (5, 2) comes from (4.866, 1.5): red 120 + 30 · (0.866 + 0.683) / 3, green 30 + 30 · (0.5 + 0.683) / 3.
    EXPECT_EQ(result.Get(5, 2), (ColorBGR{77, 41, 135}));
}

}  // namespace
