/*
 * Tables of small cases pin down the arithmetic on key colours, including how it rounds and what
 * happens at its limits. Lists of greys make the expected values readable as plain numbers, while
 * markers show which source position a colour was taken from. Each test builds its own colours.
 */
#include "ui/colors/key_colors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "platform/random.h"

namespace {

using testing::ElementsAre;

KeyColorList Greys(const std::vector<int>& levels) {
    KeyColorList colors;
    for (const int level : levels) colors.push_back(Grey(level));
    return colors;
}

// A colour that tells where it came from.
ColorBGR Marker(int x, int y = 0) {
    // Unique while x stays below 4096: x 5 and y 2 give 8197. The largest picture here needs less
    // than 24 bits.
    return ToColor(static_cast<PixelWord>(y << 12 | x));
}

TEST(KeyColors, ContrastMovesEveryByteATenthOfItsWay) {
    // More contrast goes a tenth of the way to the nearer end, with the fraction dropped: 200
    // gains 55 / 10 and becomes 205. Less contrast goes towards the middle. 128 still counts as
    // dark, 129 as bright.
    const struct {
        std::uint8_t level, more, less;
    } cases[] = {{200, 205, 193}, {100, 90, 102}, {128, 116, 128}, {129, 141, 129}, {0, 0, 12}, {255, 255, 243}};
    for (const auto& c : cases) {
        KeyColorList more{Grey(c.level)};
        KeyColorList less = more;
        MoreContrast(more);
        LessContrast(less);
        EXPECT_EQ(more[0], Grey(c.more)) << +c.level;
        EXPECT_EQ(less[0], Grey(c.less)) << +c.level;
    }
}

TEST(KeyColors, ExpandingPutsMeansAroundTheRing) {
    // The last colour is followed by the first: 101 and 10 give 55, rounded down.
    KeyColorList colors = Greys({10, 255, 101});
    ExpandDouble(colors);
    EXPECT_EQ(colors, Greys({10, 132, 255, 178, 101, 55}));
}

TEST(KeyColors, RepeatingStopsWhenTheTableIsFull) {
    // 700 colours do not fit twice into 1024, so the second copy breaks off after 324.
    for (const auto& [count, expected] : {std::pair{1, 2}, {3, 6}, {700, 1024}, {1024, 1024}}) {
        KeyColorList colors;
        for (int i = 0; i < count; ++i) colors.push_back(Marker(i));
        RepeatColors(colors);
        ASSERT_EQ(std::ssize(colors), expected);
        for (int i = 0; i < expected; ++i) ASSERT_EQ(colors[i], Marker(i % count)) << i << " of " << count;
    }
}

TEST(KeyColors, MergingTakesStepsOrFollowsASine) {
    // Positions count from 0. Half of the way from 10 to 201 gives 105. A period of 0 acts as 1,
    // and 900 percent as 100. With INT_MAX as period, adding it to the first position would
    // overflow an int.
    const struct {
        MergeMode mode;
        int first, period, percent;
        std::vector<int> expected;
    } cases[] = {
        {MergeMode::Step, 2, 4, 50, {10, 10, 105, 10, 10, 10, 105}},
        {MergeMode::Step, 4, 0, 900, {10, 10, 10, 10, 201, 201, 201}},
        {MergeMode::Step, 1, INT_MAX, 10, {10, 29, 10, 10, 10, 10, 10}},
        // The sine counts from the first colour of all, not from the first one changed.
        {MergeMode::Wave, 2, 4, 50, {10, 10, 57, 10, 57, 105, 57}},
    };
    for (const auto& c : cases) {
        KeyColorList colors(7, Grey(10));
        MergeColor(colors, {Grey(201), c.mode, c.first, c.period, c.percent});
        EXPECT_EQ(colors, Greys(c.expected)) << "from " << c.first << " every " << c.period;
    }
}

TEST(KeyColors, APictureIsSampledAlongItsDiagonal) {
    // The width alone sets the count, up to 1024. In the 300 by 600 picture, sample 299 comes from
    // x 299 and y 598. An empty picture gives no colours, so nothing is divided by its count.
    const struct {
        int width, height, count;
    } cases[] = {{3000, 500, 1024}, {300, 600, 300}, {64, 1, 64}, {1, 9, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        Bitmap picture(c.width, c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) picture.Set(x, y, Marker(x, y));
        }
        const KeyColorList colors = ColorsFromPicture(picture);
        ASSERT_EQ(std::ssize(colors), c.count);
        for (int i = 0; i < c.count; ++i) ASSERT_EQ(colors[i], Marker(i * c.width / c.count, i * c.height / c.count));
    }
}

TEST(KeyColors, WavesAreTransferredAsHueSaturationAndBrightness) {
    KeyColorList colors(4, Grey(77));
    std::vector<MultiColorEntry> waves{{512, 0, MultiColorEntry::HUE}};
    TransferWaves(colors, waves);
    EXPECT_EQ(colors, Greys({0, 0, 0, 0}));

    waves.push_back({-100, 0, MultiColorEntry::SATURATION});
    waves.push_back({-100, 0, MultiColorEntry::BRIGHTNESS});
    waves.push_back({0, 0, MultiColorEntry::BRIGHTNESS});  // these two count nowhere
    waves.push_back({9, 0, 7});
    TransferWaves(colors, waves);
    // Allows one byte to be off by one. Hue is a ring, so 0 and 1 are both red, and 1/2 is cyan.
    const auto near = [](int blue, int green, int red) {
        return testing::Truly([=](ColorBGR c) {
            return std::abs(c.blue - blue) + std::abs(c.green - green) + std::abs(c.red - red) <= 1;
        });
    };
    // The hues are 1/2, 1, 1/2 and 0.
    EXPECT_THAT(colors, ElementsAre(near(255, 255, 0), near(0, 0, 255), near(255, 255, 0), near(0, 0, 255)));
}

TEST(KeyColors, ARandomWaveHasAPrimePeriodEvenForASingleColor) {
    SeedRandom(5);
    // The longest period is the first one MakePrime accepts from half the count on: 11 for 20, 521
    // for 1024. A period of 1 passes too and leaves 0 as the only start.
    for (const auto& [count, longest] : {std::pair{1, 1}, {2, 1}, {20, 11}, {1024, 521}}) {
        for (int draw = 0; draw < 50; ++draw) {
            const PaletteWave wave = RandomPaletteWave(count);
            ASSERT_EQ(wave.period, MakePrime(wave.period));
            ASSERT_TRUE(0 <= wave.start && wave.start < wave.period && wave.period <= longest) << count;
        }
    }
}

TEST(KeyColors, APaletteEntryBelongsToTheKeyColorItFadesFrom) {
    // The entry is scaled from 1024 to the count and rounded down: 1000 * 128 / 1024 is 125. The
    // -1 for no entry must stay -1, though the same division would turn it into 0.
    const struct {
        int entry, count, expected;
    } cases[] = {{1000, 128, 125}, {1023, 600, 599}, {512, 100, 50}, {1023, 1, 0}, {-1, 128, -1}};
    for (const auto& c : cases) EXPECT_EQ(KeyColorOfPaletteEntry(c.entry, c.count), c.expected) << c.count;
}

}  // namespace
