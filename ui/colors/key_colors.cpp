/*
 * Calculates new key colours from old ones, from a picture or from waves. It works on lists that
 * the caller passes in and stores in the engine afterwards, so nothing here redraws or touches a
 * control. RepeatColors and ColorsFromPicture keep to MAX_KEY_COLORS, while ExpandDouble leaves
 * that check to its caller.
 */
#include "ui/colors/key_colors.h"

#include <algorithm>
#include <cmath>

#include "engine/view_settings.h"
#include "platform/random.h"

namespace {

constexpr int MIDDLE_LEVEL = 128;

void ChangeLevels(KeyColorList& colors, int (*change)(int level)) {
    for (ColorBGR& color : colors) {
        // The result goes back into a byte, so `change` must stay within 0 to 255.
        for (std::uint8_t* level : {&color.blue, &color.green, &color.red}) *level = change(*level);
    }
}

ColorBGR MixPercent(ColorBGR color, ColorBGR added, int percent) {
    const auto mix = [percent](int a, int b) {
        // In whole numbers, rounded down: 200 mixed with 100 at 25 percent gives (15000 + 2500) /
        // 100 = 175. The percentage must lie within 0 to 100.
        return static_cast<std::uint8_t>((a * (100 - percent) + b * percent) / 100);
    };
    return {mix(color.blue, added.blue), mix(color.green, added.green), mix(color.red, added.red)};
}

}  // namespace

void MoreContrast(KeyColorList& colors) {
    // Moves a tenth of the way to the nearer end: 200 becomes 205 and 100 becomes 90. The division
    // drops fractions, so 250 stays as it is.
    ChangeLevels(colors, [](int level) { return level + ((level > MIDDLE_LEVEL ? 255 : 0) - level) / 10; });
}

void LessContrast(KeyColorList& colors) {
    ChangeLevels(colors, [](int level) { return level + (MIDDLE_LEVEL - level) / 10; });
}

void ExpandDouble(KeyColorList& colors) {
    KeyColorList expanded;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        expanded.push_back(colors[i]);
        // The last colour is averaged with the first, so A, B becomes A, AB, B, BA.
        expanded.push_back(MeanColor(colors[i], colors[(i + 1) % colors.size()]));
    }
    colors = std::move(expanded);
}

void RepeatColors(KeyColorList& colors) {
    const std::size_t count = colors.size();
    colors.resize(std::min<std::size_t>(2 * count, MAX_KEY_COLORS));
    // If the limit cuts the second copy short, it simply ends early.
    for (std::size_t i = count; i < colors.size(); ++i) colors[i] = colors[i - count];
}

void MergeColor(KeyColorList& colors, const ColorMerge& merge) {
    const int first = std::max(merge.first, 0);
    const int period = std::max(merge.period, 1);
    const int percent = std::clamp(merge.percent, 0, 100);
    for (int i = first; i < std::ssize(colors); ++i) {
        if (merge.mode == MergeMode::Wave) {
            // The phase counts from entry 0, not from `first`, which just decides where the wave
            // begins to show. With period 4 and 50 percent, entries 0 to 3 get shares of 0.25,
            // 0.5, 0.25 and 0.
            const double share = (0.5 + 0.5 * std::sin(2 * g_pi * i / period)) * percent / 100;
            colors[i] = WeightedSum(1 - share, colors[i], share, merge.color);
        } else if ((i - first) % period == 0) {
            colors[i] = MixPercent(colors[i], merge.color, percent);
        }
    }
}

KeyColorList ColorsFromPicture(const Bitmap& picture) {
    if (picture.Empty()) return {};
    const int count = std::min(picture.Width(), MAX_KEY_COLORS);
    const double stepX = static_cast<double>(picture.Width()) / count;
    const double stepY = static_cast<double>(picture.Height()) / count;

    KeyColorList colors(count);
    // Samples along the diagonal from the top left: a picture 4 wide and 2 high gives pixels
    // (0,0), (1,0), (2,1) and (3,1).
    for (int i = 0; i < count; ++i) colors[i] = picture.Get(static_cast<int>(i * stepX), static_cast<int>(i * stepY));
    return colors;
}

void TransferWaves(KeyColorList& colors, std::span<const MultiColorEntry> waves) {
    const int count = static_cast<int>(colors.size());
    for (int i = 0; i < count; ++i) {
        const int paletteEntry = i * PALETTE_SIZE / count;
        // Where the waves yield no colour, the key colour stays.
        colors[i] = WaveColor(waves, paletteEntry).value_or(colors[i]);
    }
}

PaletteWave RandomPaletteWave(int keyColorCount) {
    const int choices = std::max(keyColorCount / 2, 1);
    // At least 1 goes in, also when the remainder is 0, for the period divides the random start
    // below.
    const int period = MakePrime(std::max(Random() % choices, 1));
    return {period, Random() % period};
}

int KeyColorOfPaletteEntry(int paletteIndex, int keyColorCount) {
    // Each key colour covers an equal stretch of the palette: with two colours, the first half
    // belongs to 0 and the second to 1.
    return paletteIndex < 0 ? -1 : paletteIndex * keyColorCount / PALETTE_SIZE;
}
