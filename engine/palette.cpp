/*
 * Keeps the key colours, spreads them over the palette and brings the result to the picture.
 * Changes to the key colours or their number leave the palette as it was until ApplyColors runs.
 * The setters here hold m_keyColorCount at 1 or more, which BuildPalette and AddPaletteWave rely
 * on when they divide by it.
 */
#include <algorithm>
#include <cmath>
#include <span>

#include "engine/fractal_engine.h"
#include "platform/random.h"

namespace {

constexpr int AT_RANDOM = -1;
constexpr int STARTUP_SEED = 1;

// Braces evaluate left to right, so the three draws fall to the channels in a fixed order and a
// seed gives the same colour again.
ColorBGR RandomColor() {
    const auto draw = [] { return static_cast<std::uint8_t>(Random() % 256); };
    return {draw(), draw(), draw()};
}

int RandomPeriod(int keyColorCount) {
    const int choices = keyColorCount >= 4 ? keyColorCount : 1;
    return MakePrime(std::max(Random() % choices, 1));
}

// Each key colour fades into the next along half a sine, and the last into the first.
std::array<ColorBGR, PALETTE_SIZE> BuildPalette(std::span<const ColorBGR> keys) {
    std::array<ColorBGR, PALETTE_SIZE> palette;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The position stays below the number of keys, so key is in range. With 4 keys, entry
        // PALETTE_SIZE / 8 has position 0.5: key 0 and weight 0.5, an even mix of keys 0 and 1.
        const double position = static_cast<double>(keys.size() * i) / PALETTE_SIZE;
        const auto key = static_cast<std::size_t>(position);
        const double weight = 0.5 + 0.5 * std::sin(g_pi * (position - key - 0.5));
        const ColorBGR from = keys[key];
        const ColorBGR to = keys[(key + 1) % keys.size()];
        palette[i] = WeightedSum(1 - weight, from, weight, to);
    }
    return palette;
}

}  // namespace

void FractalEngine::SetNumOfColors(int count) {
    m_keyColorCount = std::clamp(count, 1, MAX_KEY_COLORS);
}

ColorBGR FractalEngine::GetKeyColor(int index) const {
    return m_keyColors[index >= 0 && index < m_keyColorCount ? index : 0];
}

void FractalEngine::SetKeyColor(ColorBGR color, int index) {
    if (index >= 0 && index < m_keyColorCount) m_keyColors[index] = color;
}

void FractalEngine::ReplaceKeyColors(std::span<const ColorBGR> colors) {
    if (colors.empty()) return;
    m_keyColorCount = static_cast<int>(std::min<std::size_t>(colors.size(), MAX_KEY_COLORS));
    std::copy_n(colors.begin(), m_keyColorCount, m_keyColors.begin());
}

ColorBGR FractalEngine::GetPaletteColor(unsigned index) const {
    return m_palette[index < PALETTE_SIZE ? index : 0];
}

void FractalEngine::GenerateColors(int count, int seed) {
    SetNumOfColors(count);
    m_colorSeed = seed == AT_RANDOM ? static_cast<int>(TickCount()) : seed;
    SeedRandom(m_colorSeed);

    // The whole table is drawn, so that raising the count later brings out more colours of the same seed.
    m_keyColors.fill({});
    std::generate(m_keyColors.begin() + (m_colorSeed == STARTUP_SEED ? 1 : 0), m_keyColors.begin() + MAX_KEY_COLORS,
                  RandomColor);
    m_keyColors[m_keyColorCount] = m_keyColors[0];
}

void FractalEngine::AddPaletteWave(PaletteChannel channel, int period, int start) {
    SeedRandom(TickCount());
    if (period == AT_RANDOM) period = RandomPeriod(m_keyColorCount);
    // Drawn after the period, which bounds it. Period 0 has no wave, and the remainder would
    // divide by zero.
    if (start == AT_RANDOM && period != 0) start = Random() % period;

    // The wave makes `period` turns over all the key colours. With 8 colours, period 2 and start
    // 0, colour 1 stands at a quarter turn and gets 254, colour 3 at three quarters and gets 0.
    const double turnsPerColor = static_cast<double>(period) / m_keyColorCount;
    for (int i = 0; i < m_keyColorCount; ++i) {
        const double angle = 2 * g_pi * (static_cast<double>(start) + i) * turnsPerColor;
        const std::uint8_t level = period == 0 ? 0 : ToByte(127 * std::sin(angle) + 127);
        ColorBGR& color = m_keyColors[i];
        switch (channel) {
            case PaletteChannel::Blue: color.blue = level; break;
            case PaletteChannel::Green: color.green = level; break;
            case PaletteChannel::Red: color.red = level; break;
            case PaletteChannel::All:
                if (period != 0) color = MeanColor(color, Grey(level));
                break;
        }
    }
}

void FractalEngine::ApplyColors() {
    // The order counts: PublishColoring copies m_palette, and RecolorImage paints with what was
    // published.
    m_palette = BuildPalette(KeyColors());
    PublishColoring();
    RecolorImage();
}
