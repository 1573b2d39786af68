/*
 * Pins down how the engine turns a short list of key colours into its palette, together with the
 * free functions for primes and hues. Key colours are set or generated first, and the tests call
 * ApplyColors before they read palette entries. Channels stand in the order blue, green, red, and
 * fractions of a level are cut off.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/fractal_engine.h"

TEST(Palette, ASeedGivesTheSameColorsWhateverTheCount) {
    FractalEngine engine;
    EXPECT_EQ(engine.GetKeyColor(0), (ColorBGR{0, 0, 0}));
    EXPECT_EQ(engine.GetKeyColor(1), (ColorBGR{41, 35, 190}));
    EXPECT_EQ(engine.GetKeyColor(2), (ColorBGR{132, 225, 108}));

    engine.GenerateColors(1024, -1);
    const int seed = engine.GetSeed();
    const ColorBGR first = engine.GetKeyColor(0);
    const ColorBGR last = engine.GetKeyColor(1023);
    // The seed was the engine's own choice, asked for with -1. With 4 colours in use, number 1023
    // reads as colour 0, yet raising the count brings back the last colour of the first run.
    engine.GenerateColors(4, seed);
    EXPECT_EQ(engine.GetKeyColor(1023), first) << "beyond the count";
    engine.SetNumOfColors(5000);
    EXPECT_EQ(engine.GetNumOfColors(), 1024);
    EXPECT_EQ(engine.GetKeyColor(1023), last);
}

TEST(Palette, KeyColorsFadeIntoEachOtherInACircle) {
    FractalEngine engine;
    engine.SetNumOfColors(2);
    engine.SetKeyColor({0, 100, 255}, 0);
    engine.SetKeyColor({200, 1, 0}, 1);
    engine.ApplyColors();

    const struct {
        unsigned entry;
        ColorBGR color;
    } cases[] = {
        {0, {0, 100, 255}}, {128, {29, 85, 217}}, {256, {100, 50, 127}},
        {512, {200, 1, 0}}, {896, {29, 85, 217}}, {1024, {0, 100, 255}},
    };
    // The blend follows a cosine, not a straight line: entry 128 is a quarter of the way to key 1,
    // whose weight there is (1 - cos 45°) / 2 = 0.146, and 200 · 0.146 gives 29. Entry 896 mirrors
    // it on the way back, and 1024 wraps round to 0.
    for (const auto& c : cases) EXPECT_EQ(engine.GetPaletteColor(c.entry), c.color) << c.entry;

    engine.SetNumOfColors(1);
    engine.ApplyColors();
    for (unsigned i = 0; i < PALETTE_SIZE; ++i) ASSERT_EQ(engine.GetPaletteColor(i), (ColorBGR{0, 100, 255})) << i;
}

TEST(Palette, AChannelThatNeighboursShareStaysFlat) {
    // Weighted in floating point, two equal bytes can sum to just below themselves: 255 would show as 254.
    const struct {
        ColorBGR from, to;
    } cases[] = {
        {{255, 0, 0}, {255, 100, 0}},
        {{37, 200, 255}, {37, 10, 255}},
        {{200, 7, 128}, {10, 7, 129}},
        {{255, 255, 255}, {255, 255, 255}},
    };
    constexpr std::uint8_t ColorBGR::*CHANNELS[] = {&ColorBGR::blue, &ColorBGR::green, &ColorBGR::red};
    FractalEngine engine;
    engine.SetNumOfColors(2);
    for (const auto& c : cases) {
        engine.SetKeyColor(c.from, 0);
        engine.SetKeyColor(c.to, 1);
        engine.ApplyColors();
        // Halfway the two weights are exactly one half.
        EXPECT_EQ(engine.GetPaletteColor(256), MeanColor(c.from, c.to)) << &c - cases;
        EXPECT_EQ(engine.GetPaletteColor(512), c.to) << &c - cases;
        for (int k = 0; k < 3; ++k) {
            const auto channel = CHANNELS[k];
            if (c.from.*channel != c.to.*channel) continue;
            int off = 0;
            for (unsigned i = 0; i < PALETTE_SIZE; ++i) off += engine.GetPaletteColor(i).*channel != c.from.*channel;
            EXPECT_EQ(off, 0) << &c - cases << " channel " << k;
        }
    }
}

TEST(Palette, AWaveIsLaidOverItsChannel) {
    // Key colour 1 of 12, so the angle is (start + 1) · period · 30°.
    const struct {
        PaletteChannel channel;
        int period, start;
        ColorBGR expected;
    } cases[] = {
        {PaletteChannel::Blue, 1, 0, {190, 20, 30}}, {PaletteChannel::Green, 2, 0, {10, 236, 30}},
        {PaletteChannel::Red, 1, 6, {10, 20, 63}},   {PaletteChannel::All, 1, 0, {100, 105, 110}},
        {PaletteChannel::Green, 0, -1, {10, 0, 30}}, {PaletteChannel::All, 0, 3, {10, 20, 30}},
    };
    FractalEngine engine;
    engine.SetNumOfColors(12);
    // The wave is 127 + 127 · sin: 30° gives 190 and 210° gives 63. Over all channels it is
    // averaged with the old colour, (190 + 10) / 2 = 100, so the colour is set anew each round. A
    // period of 0 makes no wave: it clears a single channel, but changes nothing when all are
    // chosen.
    for (const auto& c : cases) {
        engine.SetKeyColor({10, 20, 30}, 1);
        engine.AddPaletteWave(c.channel, c.period, c.start);
        EXPECT_EQ(engine.GetKeyColor(1), c.expected) << &c - cases;
    }

    engine.SetNumOfColors(1);
    // With one colour the angle is a whole number of turns, whatever is drawn, so the sine is 0
    // and 127 remains.
    engine.AddPaletteWave(PaletteChannel::Blue, -1, -1);
    EXPECT_EQ(engine.GetKeyColor(0).blue, 127) << "a random wave over a single colour";
}

TEST(Colors, MakePrime) {
    // 4 comes back unchanged although it is no prime, while 8 goes up to 11. INT_MAX is itself
    // prime, so the last search has to end there and not count past the range of int.
    const int cases[][2] = {{-3, -3}, {1, 1}, {4, 4}, {6, 7}, {8, 11}, {24, 29}, {97, 97}, {INT_MAX - 10, INT_MAX}};
    for (const auto& [n, prime] : cases) EXPECT_EQ(MakePrime(n), prime) << n;
}

TEST(Colors, HsvToRgbGoesRoundTheCircle) {
    // Half saturation keeps the channels between 100 and 200. The seventh sector has a hue above 1
    // and repeats the first, whereas a negative or huge hue gives no colour.
    const ColorBGR quarterIntoSector[] = {{100, 125, 200}, {100, 200, 175}, {125, 200, 100}, {200, 175, 100},
                                          {200, 100, 125}, {175, 100, 200}, {100, 125, 200}};
    for (int sector = 0; const ColorBGR expected : quarterIntoSector) {
        EXPECT_EQ(HsvToRgb((sector + 0.25) / 6, 0.5, 200.5 / 255), expected) << sector;
        ++sector;
    }
    EXPECT_FALSE(HsvToRgb(-0.01, 1, 1));
    EXPECT_FALSE(HsvToRgb(1e300, 1, 1));
}
