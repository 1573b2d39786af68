/*
 * Copies pixels between the column-ordered pixel buffer and the row-ordered bitmap, and answers
 * questions about the maps behind the picture. Both copies walk the picture in the same tiles. The
 * iteration range and the iteration total share one tally, made in parallel by column and then
 * merged. Lookups by pixel check the position first, and the two grey pictures overwrite the pixel
 * buffer, not the maps.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/fractal_engine.h"
#include "util/parallel_for.h"
#include "util/saturate.h"

namespace {

// The pixel buffer runs by columns and the bitmap by rows. In strips of this many rows, the cache lines of both are
// used up before they are dropped.
constexpr int STRIP_HEIGHT = 64;
constexpr int TILE_WIDTH = 16;

// Strips run in parallel, so `visit` is called for different rows at once and must touch only its
// own pixel. A height of 360 gives (360 + 63) / 64 = 6 strips, the last with rows 320 to 359.
template <class Visit>
void ForEachPixelInTiles(int width, int height, const Visit& visit) {
    const int strips = (height + STRIP_HEIGHT - 1) / STRIP_HEIGHT;
    ParallelFor(strips, std::int64_t{width} * STRIP_HEIGHT / 4, [&](int strip) {
        const int top = strip * STRIP_HEIGHT;
        const int bottom = std::min(top + STRIP_HEIGHT, height);
        for (int left = 0; left < width; left += TILE_WIDTH) {
            const int right = std::min(left + TILE_WIDTH, width);
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) visit(x, y);
            }
        }
    });
}

template <class Word, class Level>
void PaintGrey(PixelMap<PixelWord>& pixels, const PixelMap<Word>& map, const Level& level) {
    ParallelFor(map.Width(), map.Height(), [&](int x) {
        for (int y = 0; y < map.Height(); ++y) pixels.Set(x, y, ToPixelWord(Grey(level(map.Get(x, y)))));
    });
}

// An empty tally has its limits the wrong way round, so adding it to another changes nothing. A
// single pixel is added as a tally too: iteration 5 is {5, 5, 1, 5}.
struct IterationTally {
    int min = INT_MAX;
    int max = INT_MIN;
    std::int64_t pixels = 0;
    std::int64_t sum = 0;

    void Add(const IterationTally& other) {
        min = std::min(min, other.min);
        max = std::max(max, other.max);
        pixels += other.pixels;
        sum += other.sum;
    }
};

// Counted afresh every time: it takes a few milliseconds at most, and can never be out of date.
IterationTally TallyIterations(const PixelMap<int>& map, int maxIterations, bool skipMaxIter) {
    // The skip drops both the maximum and the iteration just below it: with a maximum of 200, 198
    // is the highest that counts.
    const std::int64_t limit = skipMaxIter ? maxIterations - std::int64_t{1} : INT64_MAX;
    std::vector<IterationTally> columns(map.Width());
    ParallelFor(map.Width(), map.Height(), [&](int x) {
        IterationTally column;
        for (int y = 0; y < map.Height(); ++y) {
            const int iteration = map.Get(x, y);
            if (iteration != PIXEL_NOT_COMPUTED && iteration < limit) column.Add({iteration, iteration, 1, iteration});
        }
        columns[x] = column;
    });

    IterationTally whole;
    for (const IterationTally& column : columns) whole.Add(column);
    return whole;
}

// At most 100: the counts are those of the last render, but the whole may since be that of a map that was opened, and
// an orbit that went beyond the map's maximum has done all of it.
int Percent(std::int64_t part, std::int64_t whole) {
    return static_cast<int>(std::clamp<std::int64_t>(part * 100 / std::max<std::int64_t>(whole, 1), 0, 100));
}

}  // namespace

// Copies the whole buffer at every call and hands out the member itself, so the next call
// overwrites what a caller drew into it, unless ReadBackBitmap took that over first.
Bitmap& FractalEngine::GetBitmap() {
    ForEachPixelInTiles(m_dibBits.Width(), m_dibBits.Height(),
                        [this](int x, int y) { m_bitmap.Row(y)[x] = m_dibBits.Get(x, y); });
    return m_bitmap;
}

void FractalEngine::ReadBackBitmap() {
    ForEachPixelInTiles(m_dibBits.Width(), m_dibBits.Height(),
                        [this](int x, int y) { m_dibBits.Set(x, y, m_bitmap.Row(y)[x]); });
}

RenderProgress FractalEngine::GetProgress() const {
    // Each counter is copied once: `toRender` is tested against 0 and then divided by, and both
    // must see the same number.
    const std::int64_t guessed = m_pixelsGuessed;
    const std::int64_t done = m_pixelsDone;
    const std::int64_t toRender = m_pixelsToRender;

    RenderProgress progress{.guessed = Percent(guessed, done),
                            .reference = Percent(m_refProgress, m_maxIterations),
                            .approximation = Percent(m_approxProgress, m_maxIterations)};
    if (!m_dibBits.Empty()) progress.done = toRender == 0 ? 100 : Percent(done, toRender);
    return progress;
}

IterationRange FractalEngine::GetIterationRange(bool skipMaxIter) const {
    const IterationTally tally = TallyIterations(m_iterationMap, m_maxIterations, skipMaxIter);
    return tally.pixels == 0 ? IterationRange{} : IterationRange{tally.min, tally.max};
}

std::int64_t FractalEngine::GetIterationTotal(bool skipMaxIter) const {
    const IterationTally tally = TallyIterations(m_iterationMap, m_maxIterations, skipMaxIter);
    const int skipped = m_approxSkip;
    // Takes off what the approximation skipped, once for each counted pixel: 3 pixels with a sum
    // of 3000 and a skip of 400 give 1800. A skip equal to the maximum takes off nothing.
    return tally.sum - tally.pixels * (skipped == m_maxIterations ? 0 : skipped);
}

int FractalEngine::GetIterationAt(int x, int y) const {
    return m_iterationMap.Contains(x, y) ? m_iterationMap.Get(x, y) : PIXEL_NOT_COMPUTED;
}

int FractalEngine::GetFractionAt(int x, int y) const {
    return m_fractionMap.Contains(x, y) ? SaturateToInt(m_fractionMap.Get(x, y) * 256.0) : 0;
}

int FractalEngine::GetPaletteIndexAt(int x, int y) const {
    if (!m_iterationMap.Contains(x, y)) return -1;
    return SaturateToInt(std::fmod(m_iterationMap.Get(x, y) / m_iterDiv, PALETTE_SIZE));
}

// The pixel shows the colour of iteration 1 until a render computes it again.
void FractalEngine::ErasePixel(int x, int y) {
    if (!m_iterationMap.Contains(x, y)) return;
    m_fractionMap.Set(x, y, 0);
    m_iterationMap.Set(x, y, 1);
    ColorPixel(*CurrentColoring(), 1, 0, x, y);
    // The mark comes last, as it has to replace the 1 that stands in the map while the pixel is
    // coloured.
    m_iterationMap.Set(x, y, PIXEL_NOT_COMPUTED);
}

void FractalEngine::DrawIterationMap() {
    const IterationRange range = GetIterationRange();
    const std::int64_t darkest = range.min;
    // At least 1, so a picture with a single iteration causes no division by zero. In a range from
    // 100 to 300, iteration 200 gets 100 * 255 / 200 = 127.
    const std::int64_t length = std::max<std::int64_t>(range.max - darkest, 1);
    PaintGrey(m_dibBits, m_iterationMap,
              [=](int iteration) { return static_cast<std::uint8_t>((iteration - darkest) * 255 / length); });
}

void FractalEngine::DrawFractionMap() {
    PaintGrey(m_dibBits, m_fractionMap, [](float fraction) { return ToByte(fraction * 255.0); });
}
