// Glitched pixels stop together, so a glitch shows as a blob: an area of one iteration count. The next reference goes
// deep inside the largest one.

#include "engine/glitch_search.h"

#include <algorithm>
#include <array>
#include <climits>
#include <new>
#include <span>
#include <vector>

#include "engine/fractal_engine.h"

struct FractalEngine::Blob {
    PixelPos seed;
    int mark = 0;  // what its pixels hold in the map of marks
    int size = 0;
};

namespace {

struct Step {
    int dx;
    int dy;
};

constexpr Step LEFT{-1, 0}, RIGHT{1, 0}, UP{0, -1}, DOWN{0, 1};

PixelPos operator+(PixelPos pixel, Step step) {
    return {pixel.x + step.dx, pixel.y + step.dy};
}

bool Holds(const PixelMap<int>& map, PixelPos pixel, int value) {
    return map.Contains(pixel.x, pixel.y) && map.Column(pixel.x)[pixel.y] == value;
}

bool IsIsolated(const PixelMap<int>& iterations, PixelPos pixel, int iteration) {
    const std::array around{UP, DOWN, LEFT, RIGHT};
    return std::none_of(around.begin(), around.end(),
                        [&](Step step) { return Holds(iterations, pixel + step, iteration); });
}

// Column by column, each from the top.
std::vector<PixelPos> MarkedPixels(const PixelMap<int>& marks, int mark) {
    std::vector<PixelPos> pixels;
    for (int x = 0; x < marks.Width(); ++x) {
        const auto column = marks.Column(x);
        if (std::count(column.begin(), column.end(), mark) == 0) continue;
        for (int y = 0; y < marks.Height(); ++y) {
            if (column[y] == mark) pixels.push_back({x, y});
        }
    }
    return pixels;
}

// For each pixel of a blob, the shorter of its two runs to the blob's edge along one axis. `pixels` is in the order of
// MarkedPixels and the axis points the same way, so one sweep forward and one back meet every line's pixels in turn.
std::vector<int> DepthsAlong(Step axis, std::span<const PixelPos> pixels, const PixelMap<int>& marks, int mark) {
    std::vector<int> runOfLine(static_cast<std::size_t>(marks.Width()) + marks.Height());
    std::vector<int> depths(pixels.size(), INT_MAX);
    const auto extendRun = [&](std::size_t i, Step behind) {
        const auto [x, y] = pixels[i];
        const int line = axis.dx == 0 ? x : axis.dy > 0 ? y + (marks.Width() - x) : y - axis.dy * x;
        int& run = runOfLine[line];
        run = Holds(marks, pixels[i] + behind, mark) ? run + 1 : 1;
        depths[i] = std::min(depths[i], run);
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) extendRun(i, {-axis.dx, -axis.dy});
    for (std::size_t i = pixels.size(); i-- > 0;) extendRun(i, axis);
    return depths;
}

// Two measures of how deep a pixel lies in its blob. They take turns, so that a blob that survives one reference gets
// the next somewhere else.
enum class Depth { SumOfAxes, ShallowestAxis };

Depth DepthMeasure(std::size_t usedReferences) {
    return usedReferences >= 4 && usedReferences % 2 == 0 ? Depth::ShallowestAxis : Depth::SumOfAxes;
}

std::optional<PixelPos> DeepestPixel(const PixelMap<int>& marks, int mark, int blobSize, Depth measure) {
    const std::vector<PixelPos> pixels = MarkedPixels(marks, mark);
    std::vector<int> scores(pixels.size(), measure == Depth::SumOfAxes ? 0 : INT_MAX);
    for (const Step axis : {RIGHT, DOWN, Step{1, 1}, Step{1, -1}}) {
        const std::vector<int> depths = DepthsAlong(axis, pixels, marks, mark);
        std::transform(scores.begin(), scores.end(), depths.begin(), scores.begin(), [=](int score, int depth) {
            return measure == Depth::SumOfAxes ? score + depth : std::min(score, depth);
        });
    }

    // The border of the image is never chosen, and in a large blob only the points of a grid.
    const int grid = blobSize / 100000 + 1;
    const auto onGrid = [=](int position, int size) {
        return position >= 1 && position < size - 1 && (position - 1) % grid == 0;
    };
    std::optional<PixelPos> deepest;
    int bestScore = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (scores[i] > bestScore && onGrid(pixels[i].x, marks.Width()) && onGrid(pixels[i].y, marks.Height())) {
            bestScore = scores[i];
            deepest = pixels[i];
        }
    }
    return deepest;
}

bool IsAmong(std::span<const PixelPos> pixels, PixelPos pixel) {
    return std::find(pixels.begin(), pixels.end(), pixel) != pixels.end();
}

}  // namespace

int FloodFillBlob(PixelMap<int>& map, PixelPos seed, int iteration, int fillValue) {
    const int capacity = static_cast<int>(std::min<std::size_t>(map.Words().size(), 640 * 360));
    int stepsLeft = 2 * (capacity - 1);
    int filled = 0;
    std::vector<PixelPos> pending{seed};

    const auto matches = [&](PixelPos pixel) {
        return map.Contains(pixel.x, pixel.y) && IsBlobValue(map.Column(pixel.x)[pixel.y], iteration, 1);
    };
    const auto fill = [&](PixelPos pixel) {
        map.Column(pixel.x)[pixel.y] = fillValue;
        ++filled;
    };
    const auto fillRun = [&](PixelPos from, Step along, Step oneSide, Step otherSide) {
        for (PixelPos pixel = from + along; stepsLeft > 0 && matches(pixel); pixel = pixel + along) {
            --stepsLeft;
            fill(pixel);
            for (const PixelPos beside : {pixel + oneSide, pixel + otherSide}) {
                if (matches(beside) && std::ssize(pending) < capacity - 2) pending.push_back(beside);
            }
        }
    };

    while (stepsLeft > 0 && !pending.empty()) {
        const PixelPos pixel = pending.back();
        pending.pop_back();
        --stepsLeft;
        if (!matches(pixel)) continue;
        fill(pixel);
        fillRun(pixel, LEFT, UP, DOWN);
        fillRun(pixel, RIGHT, UP, DOWN);
        fillRun(pixel, UP, LEFT, RIGHT);
        fillRun(pixel, DOWN, LEFT, RIGHT);
    }
    return filled;
}

std::optional<PixelPos> FractalEngine::FindGlitchReference() try {
    EndRender();
    PixelMap<int> marks = m_iterationMap;
    const std::optional<Blob> blob = FindLargestBlob(marks);
    if (!blob) return std::nullopt;

    const auto used = UsedReferences();
    PixelPos point = DeepestPixel(marks, blob->mark, blob->size, DepthMeasure(used.size())).value_or(blob->seed);
    if (m_usedReferences.empty()) {
        point = PreferFlatArea(point);
    } else if (IsAmong(used, point)) {
        point = FirstUnusedPixel(marks, blob->mark).value_or(point);
    }
    if (std::ssize(m_usedReferences) < m_maxReferences) m_usedReferences.push_back(point);
    return point;
} catch (const std::bad_alloc&) {
    return std::nullopt;  // the picture stays as it is, with its glitches
}

// Gives every blob its own negative mark, and mends on the way the glitches of a single pixel.
std::optional<FractalEngine::Blob> FractalEngine::FindLargestBlob(PixelMap<int>& marks) {
    const int height = marks.Height();
    const int rows = m_mirror ? (height + 1) / 2 : height;
    std::optional<Blob> largest;
    for (int x = 1; x < marks.Width() - 1; ++x) {
        const auto fractions = m_fractionMap.Column(x);
        if (std::count(fractions.begin(), fractions.end(), GLITCH_FRACTION) == 0) continue;
        for (int y = 1; y < rows - 1; ++y) {
            if (fractions[y] != GLITCH_FRACTION || marks.Column(x)[y] <= 0) continue;
            const int iteration = m_iterationMap.Get(x, y);
            if (iteration == m_maxIterations) continue;

            if (IsIsolated(m_iterationMap, {x, y}, iteration)) {
                RepairFromLeftNeighbour(x, y);
                continue;
            }
            const int mark = -(height * x + y);
            const int size = FloodFillBlob(marks, {x, y}, iteration, mark);
            if (!largest || size > largest->size) largest = Blob{{x, y}, mark, size};
        }
    }
    return largest;
}

void FractalEngine::RepairFromLeftNeighbour(int x, int y) {
    m_fractionMap.Set(x, y, m_fractionMap.Get(x - 1, y));
    m_iterationMap.Set(x, y, m_iterationMap.Get(x - 1, y));
    if (m_mirror) MirrorPixel(*CurrentColoring(), x, y);
}

// A glitch at the centre of a symmetric pattern is best solved from exactly that centre.
PixelPos FractalEngine::PreferFlatArea(PixelPos point) {
    const auto centre = FindFlatArea(false, true);
    if (!centre) return point;
    const int iteration = m_iterationMap.Get(centre->x, centre->y);
    return iteration == m_iterationMap.Get(point.x, point.y) && iteration != m_maxIterations ? *centre : point;
}

std::optional<PixelPos> FractalEngine::FirstUnusedPixel(const PixelMap<int>& marks, int mark) {
    constexpr int MIDDLE_STEP = 3;
    constexpr int RUN_LENGTH = 4096;
    m_pixelQueue.Build(MIDDLE_STEP, marks.Width(), marks.Height());
    for (auto run = m_pixelQueue.NextRun(RUN_LENGTH); !run.pixels.empty(); run = m_pixelQueue.NextRun(RUN_LENGTH)) {
        for (const PixelPos pixel : run.pixels) {
            if (Holds(marks, pixel, mark) && !IsAmong(UsedReferences(), pixel)) return pixel;
        }
    }
    return std::nullopt;
}

// Those beyond a limit that was lowered meanwhile don't count.
std::span<const PixelPos> FractalEngine::UsedReferences() const {
    return std::span(m_usedReferences).first(std::min<std::size_t>(m_usedReferences.size(), m_maxReferences));
}
