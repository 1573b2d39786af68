#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/bitmap.h"
#include "util/saturate.h"

constexpr int PALETTE_SIZE = 1024;
constexpr int MAX_KEY_COLORS = 1024;

enum class ColorMethod { Standard, SquareRoot, CubicRoot, Logarithm, Stretched, Distance };

enum class PaletteChannel { Blue, Green, Red, All };

// One infinite wave.
struct MultiColorEntry {
    enum Type : int { HUE, SATURATION, BRIGHTNESS };

    int period = 0;  // below 0: the constant −period / 100
    int start = 0;   // only stored
    int type = HUE;  // a file may hold any number; the wave then counts nowhere

    bool operator==(const MultiColorEntry&) const = default;
};

struct MultiColorMode {
    bool on = false;
    bool blendMC = false;  // the waves are averaged with the palette
};

struct SlopeSettings {
    bool on = false;
    int power = 50;
    int ratio = 50;
    int angle = 45;  // of the light, in degrees
};

struct TextureSettings {
    bool on = false;
    double merge = 1;
    double power = 200;
    int ratio = 100;
    std::string file;

    bool operator==(const TextureSettings&) const = default;
};

// Truncates toward zero and keeps the low eight bits.
constexpr std::uint8_t ToByte(double value) {
    return static_cast<std::uint8_t>(SaturateToInt(value));
}

// The weights add up to one. A channel that both colours share keeps its value: the sum of its two parts can come
// out just below it, and truncated one lower, which speckles a flat stretch. A weight that is no number, as a shade
// of too steep a slope can be, makes the pixel black, not a colour of no palette.
constexpr ColorBGR WeightedSum(double weightA, ColorBGR a, double weightB, ColorBGR b) {
    if (std::isnan(weightA) || std::isnan(weightB)) return {0, 0, 0};
    const auto channel = [=](std::uint8_t x, std::uint8_t y) { return x == y ? x : ToByte(weightA * x + weightB * y); };
    return {channel(a.blue, b.blue), channel(a.green, b.green), channel(a.red, b.red)};
}

// The mean of two colours, rounded down.
constexpr ColorBGR MeanColor(ColorBGR a, ColorBGR b) {
    const auto mean = [](int p, int q) { return static_cast<std::uint8_t>((p + q) / 2); };
    return {mean(a.blue, b.blue), mean(a.green, b.green), mean(a.red, b.red)};
}

constexpr ColorBGR Grey(std::uint8_t level) {
    return {level, level, level};
}

// Hue, saturation and value from 0 to 1. A hue outside the colour circle gives nothing.
std::optional<ColorBGR> HsvToRgb(double hue, double saturation, double value);

// The infinite waves at a place along the palette: hue, saturation and brightness are each the mean of their waves.
std::optional<ColorBGR> WaveColor(std::span<const MultiColorEntry> waves, double position);

// The smallest prime at or above n; up to 5, n itself.
int MakePrime(int n);
