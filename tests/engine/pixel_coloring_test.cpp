/*
 * Checks how a pixel's iteration and fraction become a colour, through palette entry, smoothing,
 * waves, slopes and texture. Hand-made maps are opened in the engine, settings are changed, and
 * ColorAt applies the colours anew before it reads a pixel. Most expected numbers rest on one
 * rule: a pixel's place along the palette is its iteration + 1 - its fraction. Where the entry
 * itself matters, the fixture gives each palette entry a colour that encodes its index.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/jpeg_output.h"
#include "tests/support/hand_made_map.h"

namespace {

class PixelColoring : public testing::Test {
protected:
    // With these key colours, a pixel that isn't smoothed tells its palette entry.
    void OpenWithTellingPalette(HandMadeMap map) {
        // One key colour per palette entry leaves nothing to blend, so entry i is exactly
        // ToColor(i). The map is a copy: the caller's own stays without these colours and can be
        // opened this way again.
        for (int i = 0; i < PALETTE_SIZE; ++i) map.keyColors.push_back(ToColor(i));
        engine.SetSmooth(false);
        ASSERT_TRUE(map.OpenIn(engine));
    }

    int EntryAt(int x, int y) { return static_cast<int>(ToPixelWord(ColorAt(x, y)) & 0xFFFFFF); }

    ColorBGR ColorAt(int x, int y) {
        engine.ApplyColors();
        return engine.GetBitmap().Get(x, y);
    }

    // Red on the left and blue on the right.
    std::string HalvedPicture() {
        Bitmap picture(64, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 64; ++x) picture.Set(x, y, x < 32 ? ColorBGR{0, 0, 255} : ColorBGR{255, 0, 0});
        }
        EXPECT_TRUE(WriteBitmapJpeg(folder / "texture.jpg", picture, 100));
        return folder / "texture.jpg";
    }

    TempFolder folder;
    FractalEngine engine;
};

}  // namespace

TEST_F(PixelColoring, EachMethodFindsItsPaletteEntry) {
    HandMadeMap map(320, 3, 5000);
    // Its place is 5100 + 1 - 0.5 = 5100.5. A divisor of 10 and an offset of 600 give 510 + 600 =
    // 1110, which wraps to 86; the square root, 71.418, over 0.1 gives 714. Divided by 2^-20 it is
    // a multiple of 1024 beyond the range of int, so just the offset of 7 is left.
    map.Set(1, 1, 5100, 0.5);
    map.Set(2, 0, 5020);
    map.Set(9, 2, 5400);
    map.Set(8, 2, map.maxIterations - 1);  // no part of the stretched range
    OpenWithTellingPalette(map);

    const struct {
        ColorMethod method;
        double iterDiv;
        int offset, entry;
    } cases[] = {
        {ColorMethod::Standard, 1, 0, 5100 % 1024}, {ColorMethod::Standard, 10, 600, 86},
        {ColorMethod::Standard, 0x1p-20, 7, 7},  // beyond an int
        {ColorMethod::SquareRoot, 0.1, 0, 714},     {ColorMethod::CubicRoot, 0.1, 0, 172},
        {ColorMethod::Logarithm, 0.01, 0, 853},     {ColorMethod::Stretched, 1, 0, 257},  // 100.5 of 400
        {ColorMethod::Distance, 1, 0, 230},  // (2 · 1.414 · 99.5 + 99.5 + 79.5) · 320 / 640
    };
    for (const auto& c : cases) {
        engine.SetColorMethod(c.method);
        engine.SetIterDiv(c.iterDiv);
        engine.SetColorOffset(c.offset);
        EXPECT_EQ(EntryAt(1, 1), c.entry) << &c - cases;
    }
    EXPECT_EQ(EntryAt(0, 0), 49) << "in the corner only the diagonal, taken from the other side, is not level";
}

TEST_F(PixelColoring, TheStretchedRangeFollowsTheMap) {
    HandMadeMap map(2, 1, 100);
    map.Set(1, 0, 108);
    engine.SetColorMethod(ColorMethod::Stretched);
    OpenWithTellingPalette(map);
    // The left pixel lies at 101, which is 1 above the lowest iteration in a range of 8, so at
    // 1024 / 8 = 128. The range of 16 below gives 64.
    EXPECT_EQ(EntryAt(0, 0), 128);

    map.Set(1, 0, 116);
    OpenWithTellingPalette(map);
    EXPECT_EQ(EntryAt(0, 0), 64);
}

TEST_F(PixelColoring, SmoothingBlendsTowardTheNextEntry) {
    HandMadeMap map(2, 1);
    map.Set(0, 0, 10, 0.25);
    map.Set(1, 0, 1023, 0.5);
    map.keyColors.resize(PALETTE_SIZE);
    map.keyColors[10] = {100, 0, 7};
    map.keyColors[11] = {200, 40, 7};
    map.keyColors[1023] = {0, 0, 50};
    map.keyColors[0] = {0, 90, 0};
    ASSERT_TRUE(map.OpenIn(engine));

    // 10 + 1 - 0.25 is three quarters past entry 10, so blue is 100 · 0.25 + 200 · 0.75 = 175. The
    // second pixel lies halfway past the last entry and blends with entry 0. The inverse swaps the
    // weights, which gives 125.
    EXPECT_EQ(ColorAt(0, 0), (ColorBGR{175, 30, 7}));
    EXPECT_EQ(ColorAt(1, 0), (ColorBGR{0, 45, 25}));
    engine.SetInverseSmooth(true);
    EXPECT_EQ(ColorAt(0, 0), (ColorBGR{125, 10, 7}));
}

TEST_F(PixelColoring, LightKeepsAChannelThatIsFullAlready) {
    // Each pixel lies 1 to 7 iterations below its right-hand neighbour, so that the shades differ.
    constexpr int WIDTH = 640;
    HandMadeMap map(WIDTH, 1);
    for (int x = 0, iteration = 1000; x < WIDTH; ++x, iteration += 1 + x % 7) map.Set(x, 0, iteration);
    map.keyColors = {{0, 0, 255}};
    ASSERT_TRUE(map.OpenIn(engine));
    engine.SetSlopes({.on = true, .power = 5, .ratio = 50, .angle = 0});

    engine.ApplyColors();
    int lit = 0;
    for (int x = 0; x < WIDTH; ++x) {
        const ColorBGR color = engine.GetBitmap().Get(x, 0);
        if (color.blue == 0) continue;  // shaded toward black, or hardly lit
        ++lit;
        ASSERT_EQ(color.red, 255) << x;
    }
    // With no lit pixels at all, the check in the loop would pass without having tested anything.
    EXPECT_GT(lit, WIDTH / 4);
}

// Lit from the right, a pixel whose left neighbour is more than twice as high looks down a slope so steep that its
// shade is no number.
TEST_F(PixelColoring, AShadeThatIsNoNumberMakesThePixelBlack) {
    HandMadeMap map(4, 1);
    for (int x = 0; const int iteration : {1000, 1100, 5000, 1200}) map.Set(x++, 0, iteration);
    map.keyColors = {{0, 0, 255}, {0, 255, 255}};  // sharing a full red
    ASSERT_TRUE(map.OpenIn(engine));
    engine.SetSlopes({.on = true, .power = 50, .ratio = 50, .angle = 180});

    EXPECT_EQ(ColorAt(3, 0), (ColorBGR{0, 0, 0}));
    for (int x = 0; x < 3; ++x) EXPECT_GT(ColorAt(x, 0).red, 100) << x;
}

TEST_F(PixelColoring, TheInsideIsBlackAndUnknownPixelsKeepTheirColor) {
    HandMadeMap map(3, 1);
    map.Set(0, 0, map.maxIterations);
    map.Set(1, 0, PIXEL_NOT_COMPUTED);
    map.Set(2, 0, 10, GLITCH_FRACTION);
    OpenWithTellingPalette(map);
    engine.GetBitmap().Fill(ToColor(777));
    // The fill is read back so that the engine keeps it as the colour of the pixels it leaves
    // alone.
    engine.ReadBackBitmap();

    engine.SetShowGlitches(false);
    EXPECT_EQ(EntryAt(0, 0), 0);
    EXPECT_EQ(EntryAt(1, 0), 777);
    EXPECT_EQ(EntryAt(2, 0), 777);
    engine.SetShowGlitches(true);
    // The glitch fraction is 2, which puts the pixel at 10 + 1 - 2 = 9.
    EXPECT_EQ(EntryAt(2, 0), 9);

    engine.ErasePixel(2, 0);
    // Column 3 lies just outside the map, so this call has no pixel to erase.
    engine.ErasePixel(3, 0);
    EXPECT_EQ(EntryAt(2, 0), 2);
    EXPECT_EQ(engine.GetIterationAt(2, 0), PIXEL_NOT_COMPUTED);
}

TEST_F(PixelColoring, WavesAreAveragedByType) {
    HandMadeMap map(1, 1, 99);  // at 100 along the palette
    map.keyColors = {{10, 20, 30}};
    ASSERT_TRUE(map.OpenIn(engine));
    engine.SetMultiColor({.on = true});

    // Each entry joins those before it, and entries of one type are averaged. A negative period is
    // a constant in percent: -25 is 0.25, which with 0.75 from the wave makes 0.5, so 127. Hue -50
    // is cyan, but shows only once there is saturation. A period of 0 or a type outside the three
    // changes nothing.
    const struct {
        MultiColorEntry added;
        ColorBGR expected;
    } steps[] = {
        {{-50, 0, MultiColorEntry::HUE}, {0, 0, 0}},
        {{600, 0, MultiColorEntry::BRIGHTNESS}, {191, 191, 191}},  // 0.5 + 0.5 · sin 30°
        {{-25, 0, MultiColorEntry::BRIGHTNESS}, {127, 127, 127}},
        {{-100, 0, MultiColorEntry::SATURATION}, {127, 127, 0}},
        {{0, 0, MultiColorEntry::BRIGHTNESS}, {127, 127, 0}},
        {{50, 0, 3}, {127, 127, 0}},
        {{50, 0, -1}, {127, 127, 0}},
    };
    for (const auto& step : steps) {
        engine.AddMultiColorEntry(step.added);
        EXPECT_EQ(ColorAt(0, 0), step.expected) << &step - steps;
    }
    engine.SetMultiColor({.on = true, .blendMC = true});
    // The waves and the palette colour count half each: (127 + 10) / 2 gives 68.
    EXPECT_EQ(ColorAt(0, 0), (ColorBGR{68, 73, 15}));
}

TEST_F(PixelColoring, SlopesAreLitFromTheAngle) {
    HandMadeMap map(640, 2, 99);
    map.Set(4, 1, 100);  // 1 % above the pixel to its right
    map.keyColors = {Grey(100)};
    ASSERT_TRUE(map.OpenIn(engine));

    // 1.01^100 = 2.705, whose arc tangent lies 54.9 % above that of 1; for 0.99^100 it is 55.3 %.
    const struct {
        int angle, ratio;
        std::uint8_t level;
    } cases[] = {{0, 100, 45}, {0, 50, 72}, {180, 100, 185}};
    // Pixel 5 lies at 100 and its left neighbour at 101. At angle 0 it loses 54.9 % of its level
    // and ends at 45; a ratio of 50 mixes that evenly with the unshaded 100, which gives 72. At
    // 180 it goes 55.3 % of the way from 100 to 255, to 185.
    for (const auto& c : cases) {
        engine.SetSlopes({.on = true, .power = 100, .ratio = c.ratio, .angle = c.angle});
        EXPECT_EQ(ColorAt(5, 1), Grey(c.level)) << &c - cases;
        EXPECT_EQ(ColorAt(50, 1), Grey(100)) << "level ground";
    }
    engine.SetSlopes({.on = true, .power = 100, .ratio = 100, .angle = 270});
    EXPECT_EQ(ColorAt(4, 0), Grey(45)) << "the top row takes its slope from below";
}

TEST_F(PixelColoring, TheTextureCoversTheImageAndIsShiftedBySlopes) {
    HandMadeMap map(200, 4, 99);
    map.Set(49, 2, 100);
    map.keyColors = {{0, 200, 0}};
    ASSERT_TRUE(map.OpenIn(engine));
    engine.SetTexture({.on = true, .merge = 0.75, .file = HalvedPicture()});

    // JPEG is lossy, so the three channels together may be off by 6.
    const auto expectNear = [&](int x, int y, ColorBGR expected) {
        const ColorBGR color = ColorAt(x, y);
        EXPECT_LE(std::abs(color.blue - expected.blue) + std::abs(color.green - expected.green) +
                      std::abs(color.red - expected.red),
                  6)
            << x << ", " << y;
    };
    // The merge takes 0.75 of the texture and 0.25 of the colour: 255 · 0.75 gives 191 and 200 ·
    // 0.25 gives 50. Columns 60 and 150 fall on either side of the middle at 100.
    expectNear(60, 2, {0, 50, 191});
    expectNear(150, 2, {191, 50, 0});
    expectNear(50, 2, {191, 50, 0});  // looks 200 pixels to the right

    ASSERT_TRUE(HandMadeMap(800, 4).OpenIn(engine));
    expectNear(300, 2, {0, 50, 191});

    engine.SetTexture({.on = true, .merge = 0.75, .file = folder / "missing.jpg"});
    // A picture that can't be read counts as black, so a quarter of the pixel's own colour is
    // left.
    EXPECT_EQ(ColorAt(300, 2), (ColorBGR{0, 50, 0}));
}

// The sanitizers judge most of this one.
TEST_F(PixelColoring, AnyNumbersAreHarmless) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    HandMadeMap map(12, 12);
    for (int x = 1; const int iteration : {INT_MIN, -2, 0, 1, INT_MAX - 1, INT_MAX}) {
        for (int y = 1; const float fraction : {NAN, INF, -INF, 3e38F, -3e38F, 1.0F, 2.0F, 2.0F}) {
            map.Set(x, y++, iteration, fraction);
        }
        ++x;
    }
    ASSERT_TRUE(map.OpenIn(engine));
    engine.AddMultiColorEntry({INT_MIN, 0, MultiColorEntry::SATURATION});
    engine.AddMultiColorEntry({1, 0, MultiColorEntry::HUE});
    engine.SetMultiColor({.on = true, .blendMC = true});
    engine.SetSlopes({.on = true, .power = INT_MAX, .ratio = INT_MAX, .angle = INT_MIN});
    // 1e-320 is so small that dividing an ordinary number by it overflows to infinity.
    for (const double extreme : {1e-320, 1e300, -1e300, double{INF}, double{NAN}}) {
        engine.SetIterDiv(extreme);
        engine.SetTexture({.on = true, .merge = extreme, .power = extreme, .ratio = INT_MIN, .file = HalvedPicture()});
        for (int method = 0; method < 6; ++method) {
            engine.SetColorMethod(static_cast<ColorMethod>(method));
            engine.ApplyColors();
        }
        EXPECT_LT(std::abs(engine.GetPaletteIndexAt(6, 1)), PALETTE_SIZE);
    }
    engine.DrawIterationMap();
    engine.DrawFractionMap();
    // The fraction here is infinite and has to be held at the largest int.
    EXPECT_EQ(engine.GetFractionAt(1, 2), INT_MAX);
    // Column 6 holds INT_MAX in rows 1 to 8, and the first of these equal pixels is reported.
    EXPECT_EQ(engine.FindHighestIteration(), (PixelPos{6, 1}));
    EXPECT_TRUE(engine.FindGlitchReference());
}
