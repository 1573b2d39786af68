/*
 * Checks what an engine answers about its image: single pixels, ranges and totals, the bitmap and
 * its grey pictures. Known counts come from a HandMadeMap, and the answers are compared with
 * numbers worked out from them. The last test asks while a render is running.
 */
#include <gtest/gtest.h>

#include "tests/support/hand_made_map.h"

TEST(ImageAccess, AnEngineWithoutAnImageAnswersEverything) {
    FractalEngine engine;
    engine.ReadBackBitmap();
    engine.DrawIterationMap();
    engine.DrawFractionMap();
    EXPECT_TRUE(engine.GetBitmap().Empty());
    EXPECT_EQ(engine.GetProgress().done, 0);
    EXPECT_EQ(engine.GetIterationRange().max, -1);
    // A count of −1 stands for no pixel, which keeps it apart from a real count of 0.
    EXPECT_EQ(engine.GetIterationAt(0, 0), -1);
    EXPECT_EQ(engine.GetFractionAt(0, 0), 0);
    EXPECT_EQ(engine.GetPaletteIndexAt(0, 0), -1);
    EXPECT_EQ(engine.GetOuterMaxIteration(), 0);
    EXPECT_FALSE(engine.FindFlatArea() || engine.FindHighestIteration() || engine.FindGlitchReference());
}

TEST(ImageAccess, WhatIsDrawnOnTheBitmapStaysOnlyWhenReadBack) {
    FractalEngine engine;
    ASSERT_TRUE(HandMadeMap(1001, 333).OpenIn(engine));
    const Bitmap rendered = engine.GetBitmap();
    Bitmap drawing(1001, 333);
    for (int y = 0; y < 333; ++y) {
        // Every pixel gets a colour of its own, as y stays below 2^12, so a shifted row or column
        // would show.
        for (int x = 0; x < 1001; ++x) drawing.Set(x, y, ToColor(x << 12 | y));
    }

    engine.GetBitmap() = drawing;
    EXPECT_TRUE(engine.GetBitmap() == rendered);
    // The comparison above fetched the bitmap anew, which dropped the drawing, so it is drawn
    // again.
    engine.GetBitmap() = drawing;
    engine.ReadBackBitmap();
    engine.GetBitmap().Fill({});
    EXPECT_TRUE(engine.GetBitmap() == drawing);
}

TEST(ImageAccess, RangeAndTotalAnswerEachQuestionAfresh) {
    HandMadeMap map(400, 300, 2'000'000'000);
    map.maxIterations = 2'000'000'001;
    map.Set(399, 299, 7);
    map.Set(0, 0, 1'999'999'999);
    map.Set(5, 5, PIXEL_NOT_COMPUTED);
    FractalEngine engine;
    ASSERT_TRUE(map.OpenIn(engine));

    EXPECT_EQ(engine.GetIterationRange(true).max, 1'999'999'999);
    EXPECT_EQ(engine.GetIterationRange().max, 2'000'000'000);
    EXPECT_EQ(engine.GetIterationRange().min, 7);
    // With true, the pixels at 2,000,000,000 are left out, which leaves 7 + 1,999,999,999. The
    // full total, about 2.4 · 10^14, needs 64 bits, and the pixel not computed adds nothing to
    // either.
    EXPECT_EQ(engine.GetIterationTotal(true), 2'000'000'006);
    EXPECT_EQ(engine.GetIterationTotal(), 2'000'000'006 + std::int64_t{2'000'000'000} * (400 * 300 - 3));
    engine.ErasePixel(399, 299);
    EXPECT_EQ(engine.GetIterationRange().min, 1'999'999'999);
}

TEST(ImageAccess, TheMapsAsNumbersAndInGrey) {
    HandMadeMap map(3, 1);
    map.Set(0, 0, 2049, 0.5);
    map.Set(1, 0, 2049 + 500'000'000, GLITCH_FRACTION);
    map.Set(2, 0, 2049 + 1'000'000'000);
    map.iterDiv = 2;
    FractalEngine engine;
    ASSERT_TRUE(map.OpenIn(engine));
    EXPECT_EQ(engine.GetFractionAt(1, 0), 512);
    EXPECT_EQ(engine.GetPaletteIndexAt(0, 0), 0);
    // (2049 + 500,000,000) / 2 is 250,001,024 in whole numbers, and the indexes repeat after 1024,
    // which leaves 640.
    EXPECT_EQ(engine.GetPaletteIndexAt(1, 0), 640);

    const auto levels = [&] {
        const Bitmap& image = engine.GetBitmap();
        return std::vector<int>{image.Get(0, 0).blue, image.Get(1, 0).green, image.Get(2, 0).red};
    };
    engine.DrawIterationMap();
    EXPECT_EQ(levels(), (std::vector{0, 127, 255}));
    engine.DrawFractionMap();
    EXPECT_EQ(levels(), (std::vector{127, 254, 0}));
}

// Above all for the thread sanitizer.
TEST(ImageAccess, ARenderGoesOnWhileItIsRecoloredReadAndSaved) {
    const TempFolder folder;
    FractalEngine engine;
    ASSERT_TRUE(engine.SaveParameterFile(folder / "colors.zvp"));
    engine.StartRender(320, 180, 20'000);
    do {
        EXPECT_TRUE(engine.OpenParameterFile(folder / "colors.zvp", true));
        engine.SetIterations(20'000);
        engine.SetColorMethod(ColorMethod::Stretched);
        engine.SetSlopes({.on = true});
        // The first pass names a picture that is not there yet; the SaveJpeg at its end writes it
        // for the next pass.
        engine.SetTexture({.on = true, .merge = 0.5, .file = folder / "picture.jpg"});
        engine.ApplyColors();
        engine.ReadBackBitmap();
        engine.FindFlatArea(true, true);
        EXPECT_TRUE(engine.SaveJpeg(folder / "picture.jpg", 50) && engine.SaveMapFile(folder / "map.zvb"));
    } while (engine.IsRunning());

    EXPECT_EQ(engine.GetProgress().done, 100);
    EXPECT_EQ(engine.GetIterationRange().max, 20'000);
}
