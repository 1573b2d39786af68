/*
 * Creates, fills and rescales bitmaps. Scaling is separable: each axis is first planned as a list
 * of blends, which say what source pixels make up a target pixel and with what weights. Stretch
 * then mixes the source rows of a target row into one line of float channels, and mixes that
 * line's columns into the finished pixels. Clipping against both bitmaps happens in the planning,
 * so the pixel loops need no bounds checks.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <bit>

namespace {

// One direction of a rectangle, with the size of the bitmap it lies in.
struct Extent {
    int start;
    int length;
    int bitmapSize;
};

// The neighbouring source columns (or rows) that make up one of the target, and the share of each.
struct Blend {
    int target;
    int first;
    std::vector<float> weights;
};

// Averages the source pixels under a window around `centre`. A window one pixel wide interpolates linearly.
Blend BlendAround(int target, double centre, double window, int sourceSize) {
    const double low = std::max(centre - window / 2, 0.0);
    const double high = std::min<double>(centre + window / 2, sourceSize);
    Blend blend{target, static_cast<int>(low), {}};
    for (int i = blend.first; i < high; ++i) {
        const double covered = std::min<double>(i + 1, high) - std::max<double>(i, low);
        // Dividing by the clipped width keeps the sum of the weights at 1, even at the edges.
        // Centre 2.25 with window 1 covers 1.75 to 2.75: pixel 1 gets 0.25 and pixel 2 gets 0.75.
        blend.weights.push_back(static_cast<float>(covered / (high - low)));
    }
    return blend;
}

std::vector<Blend> PlanBlends(const Extent& to, const Extent& from, StretchMode mode) {
    std::vector<Blend> blends;
    if (to.length <= 0 || from.length <= 0) return blends;

    const double scale = static_cast<double>(from.length) / to.length;
    // Added in 64 bits, since start plus length may exceed an int.
    const auto end = std::min<std::int64_t>(std::int64_t{to.start} + to.length, to.bitmapSize);
    for (int target = std::max(to.start, 0); target < end; ++target) {
        // Maps pixel centres, hence the 0.5. From 4 pixels to 2 the scale is 2, and target 0 has
        // its centre at 1.0, on the border of source pixels 0 and 1.
        const double centre = from.start + (target + 0.5 - to.start) * scale;
        // Target pixels left out here keep the colour they had.
        if (centre < 0 || centre >= from.bitmapSize) continue;
        blends.push_back(mode == StretchMode::Nearest
                             ? Blend{target, static_cast<int>(centre), {1}}
                             : BlendAround(target, centre, std::max(scale, 1.0), from.bitmapSize));
    }
    return blends;
}

using Channels [[gnu::vector_size(16)]] = float;
using ChannelBytes [[gnu::vector_size(4)]] = std::uint8_t;
using ChannelInts [[gnu::vector_size(16)]] = int;

Channels Unpack(PixelWord word) {
    return __builtin_convertvector(__builtin_convertvector(std::bit_cast<ChannelBytes>(word), ChannelInts), Channels);
}

// The conversion to int truncates, so adding 0.5 first rounds to the nearest. Channels have to lie
// within 0 to 255, which holds for blends because their weights sum to 1.
PixelWord Pack(Channels channels) {
    const auto rounded = __builtin_convertvector(channels + 0.5F, ChannelInts);
    return std::bit_cast<PixelWord>(__builtin_convertvector(rounded, ChannelBytes));
}

}  // namespace

// Negative sizes count as 0. The pixel store is sized from m_height, which therefore has to be
// declared before m_pixels.
Bitmap::Bitmap(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_pixels(RowStart(m_height), ToPixelWord({})) {}

void Bitmap::Fill(ColorBGR color) {
    std::fill(m_pixels.begin(), m_pixels.end(), ToPixelWord(color));
}

void Stretch(Bitmap& target, const Rect& to, const Bitmap& source, const Rect& from, StretchMode mode) {
    const auto columns = PlanBlends({to.left, to.width, target.Width()}, {from.left, from.width, source.Width()}, mode);
    const auto rows = PlanBlends({to.top, to.height, target.Height()}, {from.top, from.height, source.Height()}, mode);
    // front() and back() below need an element. An empty row plan needs no such test, as its loop
    // does nothing.
    if (columns.empty()) return;

    // Rows are blended first, over just the source columns that are used.
    const int left = columns.front().first;
    // Blends are in ascending order, so the first and the last of them bound the source columns in
    // use.
    std::vector<Channels> line(columns.back().first + columns.back().weights.size() - left);
    for (const Blend& row : rows) {
        std::fill(line.begin(), line.end(), Channels{});
        for (int y = row.first; const float weight : row.weights) {
            const auto pixels = source.Row(y++).subspan(left);
            for (std::size_t x = 0; x < line.size(); ++x) line[x] += weight * Unpack(pixels[x]);
        }
        const auto out = target.Row(row.target);
        for (const Blend& column : columns) {
            Channels sum{};
            for (int x = column.first - left; const float weight : column.weights) sum += weight * line[x++];
            out[column.target] = Pack(sum);
        }
    }
}

// An equal size gives a plain copy in either mode. A width or height of 0 or less gives a bitmap
// without pixels in that direction.
Bitmap Stretched(const Bitmap& source, int width, int height, StretchMode mode) {
    if (width == source.Width() && height == source.Height()) return source;
    Bitmap result(width, height);
    Stretch(result, result.Bounds(), source, source.Bounds(), mode);
    return result;
}
