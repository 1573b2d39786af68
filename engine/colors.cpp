/*
 * Turns waves into colours and finds primes, without keeping any state. WaveColor averages the
 * waves of each channel and passes the three means to HsvToRgb, whose empty result for a hue
 * outside the circle it hands on. MakePrime is independent of both and counts upwards until the
 * trial division in IsPrime finds no divisor.
 */
#include "engine/colors.h"

#include <array>
#include <cmath>

#include "engine/view_settings.h"

namespace {

bool IsPrime(int n) {
    // Dividing instead of squaring the divisor avoids an overflow near the largest int.
    for (int divisor = 2; divisor <= n / divisor; ++divisor) {
        if (n % divisor == 0) return false;
    }
    return true;
}

}  // namespace

std::optional<ColorBGR> HsvToRgb(double hue, double saturation, double value) {
    const double turn = 6 * hue;
    // Written as a negation so that NaN is refused too. A hue of 1 gives sector 6, which shares
    // the default case with sector 0.
    if (!(turn >= 0 && turn < 7)) return std::nullopt;

    const int sector = static_cast<int>(turn);
    const double within = turn - sector;
    // A hue of 0.25 is turn 1.5, so sector 1 and fade 0.5; at full saturation and value that gives
    // red 127, green 255, blue 0.
    const double fade = sector % 2 == 1 ? within : 1 - within;
    const std::uint8_t high = ToByte(255 * value);
    const std::uint8_t low = ToByte(255 * value * (1 - saturation));
    const std::uint8_t between = ToByte(255 * value * (1 - saturation * fade));

    const auto rgb = [](std::uint8_t red, std::uint8_t green, std::uint8_t blue) { return ColorBGR{blue, green, red}; };
    switch (sector) {
        case 1: return rgb(between, high, low);
        case 2: return rgb(low, high, between);
        case 3: return rgb(low, between, high);
        case 4: return rgb(between, low, high);
        case 5: return rgb(high, low, between);
        default: return rgb(high, between, low);
    }
}

std::optional<ColorBGR> WaveColor(std::span<const MultiColorEntry> waves, double position) {
    struct Mean {
        double sum = 0;
        int count = 0;
        double Value() const { return count == 0 ? 0 : sum / count; }
    };
    std::array<Mean, 3> means;

    for (const MultiColorEntry& wave : waves) {
        // A period of 0 would divide by zero, and a type out of range would index past the means.
        if (wave.period == 0 || wave.type < 0 || wave.type >= std::ssize(means)) continue;
        Mean& mean = means[wave.type];
        // A period of −50 is the constant 0.5; a period of 100 rises from 0.5 at position 0 to 1
        // at position 50.
        mean.sum += wave.period < 0 ? wave.period / -100.0 : 0.5 + 0.5 * std::sin(g_pi * position / wave.period);
        ++mean.count;
    }
    return HsvToRgb(means[MultiColorEntry::HUE].Value(), means[MultiColorEntry::SATURATION].Value(),
                    means[MultiColorEntry::BRIGHTNESS].Value());
}

int MakePrime(int n) {
    if (n <= 5) return n;
    while (!IsPrime(n)) ++n;  // the largest int is a prime
    return n;
}
