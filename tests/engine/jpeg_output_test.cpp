/*
 * Saves small maps through SaveJpeg and looks at what reaches the disk: the picture's size and
 * colours after a success, the untouched earlier file after a failure.
 */
#include "engine/jpeg_output.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/picture.h"
#include "tests/support/full_disk.h"
#include "tests/support/hand_made_map.h"

namespace {

// JPEG is lossy, so colours are compared by the sum of their channel differences instead of
// exactly.
int Difference(ColorBGR a, ColorBGR b) {
    return std::abs(a.blue - b.blue) + std::abs(a.green - b.green) + std::abs(a.red - b.red);
}

}  // namespace

TEST(JpegOutput, SavesTheCurrentPixelsAtAnySize) {
    constexpr ColorBGR RED{0, 0, 255}, SEA{200, 150, 0};
    HandMadeMap map(65, 49, 511);
    // Only about the upper left quarter is red. The probes lie two pixels inside three corners,
    // away from the edge between the colours, where compression mixes them.
    map.Fill({0, 0, 32, 24}, 1023);
    map.keyColors = {RED, SEA};
    FractalEngine engine;
    ASSERT_TRUE(map.OpenIn(engine));  // and never painted

    const struct {
        int width, height;
        Rect saved;
    } cases[] = {{0, 0, {0, 0, 65, 49}}, {200, 0, {0, 0, 200, 49}}, {32, 100, {0, 0, 32, 100}}};
    const TempFolder folder;
    for (const auto& c : cases) {
        ASSERT_TRUE(engine.SaveJpeg(folder / "out.jpg", 99, c.width, c.height));
        const Bitmap picture = LoadPictureBitmap(folder / "out.jpg").value_or(Bitmap());
        ASSERT_EQ(picture.Bounds(), c.saved);
        EXPECT_LT(Difference(picture.Get(2, 2), RED), 10);
        EXPECT_LT(Difference(picture.Get(c.saved.width - 2, 2), SEA), 10);
        EXPECT_LT(Difference(picture.Get(2, c.saved.height - 2), SEA), 10);
    }
}

TEST(JpegOutput, AFailedSaveSaysSoAndKeepsTheEarlierFile) {
    const TempFolder folder;
    const auto path = folder / "out.jpg";
    WriteBytes(path, "earlier");
    FractalEngine engine;
    EXPECT_FALSE(engine.SaveJpeg(path, 90, 10, 10)) << "no image yet";
    ASSERT_TRUE(HandMadeMap(8, 8).OpenIn(engine));
    EXPECT_FALSE(engine.SaveJpeg(path, 90, -1, 8));
    EXPECT_FALSE(engine.SaveJpeg(path, 90, 65501, 1));
    EXPECT_FALSE(engine.SaveJpeg(folder / "missing" / "out.jpg", 90));
    {
        // The block ends the shortage before the earlier file is read back. The 8 × 8 picture is
        // small enough to fail only at the flush, the large one sooner.
        const FullDisk full(100);
        EXPECT_FALSE(engine.SaveJpeg(path, 90)) << "fails at the last flush";
        EXPECT_FALSE(engine.SaveJpeg(path, 90, 1500, 1500)) << "fails among the rows";
    }
    EXPECT_EQ(ReadWholeFile(path), "earlier");
}
