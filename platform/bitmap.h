#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A colour in the byte order of the key colours and the files.
struct ColorBGR {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;

    bool operator==(const ColorBGR&) const = default;
};

// A colour as one machine word, 0xFFRRGGBB: what a screen takes, and what threads can exchange atomically.
using PixelWord = std::uint32_t;

constexpr PixelWord ToPixelWord(ColorBGR color) {
    return 0xFF000000U | color.red << 16 | color.green << 8 | color.blue;
}

constexpr ColorBGR ToColor(PixelWord word) {
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16)};
}

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

// An opaque picture in memory, top row first. A new one is black.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_pixels.empty(); }
    Rect Bounds() const { return {0, 0, m_width, m_height}; }

    ColorBGR Get(int x, int y) const { return ToColor(Row(y)[x]); }
    void Set(int x, int y, ColorBGR color) { Row(y)[x] = ToPixelWord(color); }
    void Fill(ColorBGR color);

    // The rows follow each other without padding.
    std::span<PixelWord> Row(int y) { return {m_pixels.data() + RowStart(y), RowStart(1)}; }
    std::span<const PixelWord> Row(int y) const { return {m_pixels.data() + RowStart(y), RowStart(1)}; }

    bool operator==(const Bitmap&) const = default;

private:
    std::size_t RowStart(int y) const { return static_cast<std::size_t>(y) * m_width; }

    int m_width = 0;
    int m_height = 0;
    std::vector<PixelWord> m_pixels;
};

enum class StretchMode {
    Nearest,   // each pixel copies the source pixel under its centre
    Halftone,  // averages where it shrinks, interpolates where it enlarges
};

// Scales the part `from` of the source onto the part `to` of another bitmap. Either part may reach beyond its bitmap;
// target pixels that would come from outside the source keep their colour.
void Stretch(Bitmap& target, const Rect& to, const Bitmap& source, const Rect& from, StretchMode mode);

// The whole source at a new size.
Bitmap Stretched(const Bitmap& source, int width, int height, StretchMode mode);
