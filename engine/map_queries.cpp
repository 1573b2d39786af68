// Questions to the finished picture that steer automatic navigation.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/fractal_engine.h"
#include "util/parallel_for.h"
#include "util/saturate.h"

namespace {

using Brightness = std::int16_t;  // the sum of a pixel's three bytes

PixelMap<Brightness> BrightnessMap(const PixelMap<PixelWord>& pixels) {
    PixelMap<Brightness> brightness(pixels.Width(), pixels.Height(), 0);
    ParallelFor(pixels.Width(), pixels.Height(), [&](int x) {
        const auto column = brightness.Column(x);
        for (int y = 0; y < pixels.Height(); ++y) {
            const ColorBGR color = ToColor(pixels.Get(x, y));
            column[y] = static_cast<Brightness>(color.blue + color.green + color.red);
        }
    });
    return brightness;
}

// The distance between the pixels that are compared: 6 or 4 at a width of 640.
int SampleStep(int width, bool coarse) {
    return std::max(SaturateToInt((coarse ? 6.0 : 4.0) * width * width / (640 * 640)), 1);
}

// How unlike itself the picture is when turned half round about each pixel of column x, for the middle half of the
// rows. The rows are the innermost loop, which lets it run in vectors.
std::vector<std::int64_t> ColumnAsymmetry(const PixelMap<Brightness>& brightness, int x, int step) {
    const int top = brightness.Height() / 4;
    std::vector<std::int64_t> scores(brightness.Height() / 2);
    for (int dx = 0; dx < brightness.Width() / 4; dx += step) {
        const Brightness* left = brightness.Column(x - dx).data() + top;
        const Brightness* right = brightness.Column(x + dx).data() + top;
        for (int dy = 0; dy < top; dy += step) {
            for (std::ptrdiff_t i = 0; i < std::ssize(scores); ++i) {
                scores[i] += std::abs(left[i - dy] - right[i + dy]) + std::abs(left[i + dy] - right[i - dy]);
            }
        }
    }
    return scores;
}

struct Candidate {
    std::int64_t asymmetry = INT64_MAX;
    PixelPos position;
};

}  // namespace

std::optional<PixelPos> FractalEngine::FindFlatArea(bool skipCentreBand, bool coarse) {
    const int width = m_iterationMap.Width();
    const int height = m_iterationMap.Height();
    if (width < 2 || height < 2) return std::nullopt;

    const IterationRange range = GetIterationRange(true);
    const std::int64_t lowestIteration = range.min + (std::int64_t{range.max} - range.min) / 4;
    const PixelMap<Brightness> brightness = BrightnessMap(m_dibBits);
    const int step = SampleStep(width, coarse);

    std::vector<Candidate> bestOfColumn(width / 2);
    ParallelFor(width / 2, std::int64_t{height} * (height / step + 1), [&](int column) {
        const int x = width / 4 + column;
        if (skipCentreBand && std::abs(x - width / 2) < width / 12) return;
        Candidate best;
        for (int y = height / 4; const std::int64_t asymmetry : ColumnAsymmetry(brightness, x, step)) {
            if (asymmetry < best.asymmetry && m_iterationMap.Get(x, y) >= lowestIteration) best = {asymmetry, {x, y}};
            ++y;
        }
        bestOfColumn[column] = best;
    });

    const Candidate best = *std::min_element(bestOfColumn.begin(), bestOfColumn.end(),
                                             [](const auto& a, const auto& b) { return a.asymmetry < b.asymmetry; });
    // Perfect symmetry is that of a blank area, which has no centre.
    if (best.asymmetry == 0 || best.asymmetry == INT64_MAX) return std::nullopt;
    return best.position;
}

std::optional<PixelPos> FractalEngine::FindHighestIteration() const {
    std::optional<PixelPos> highest;
    int highestIteration = PIXEL_NOT_COMPUTED;
    for (int x = 0; x < m_iterationMap.Width(); ++x) {
        for (int y = 0; y < m_iterationMap.Height(); ++y) {
            if (const int iteration = m_iterationMap.Get(x, y); iteration > highestIteration) {
                highestIteration = iteration;
                highest = {x, y};
            }
        }
    }
    return highest;
}

// A cross through the centre is left out: a zoom's target and its spikes lie there, whatever the depth.
int FractalEngine::GetOuterMaxIteration() const {
    const auto onCross = [](int position, int size) {
        const int first = size / 2 - 2;
        return position >= first && position <= size - first;
    };
    const int width = m_iterationMap.Width();
    const int height = m_iterationMap.Height();
    int highest = 0;
    for (int x = 0; x < width; ++x) {
        if (onCross(x, width)) continue;
        for (int y = 0; y < height; ++y) {
            if (!onCross(y, height)) highest = std::max(highest, m_iterationMap.Get(x, y));
        }
    }
    return highest;
}
