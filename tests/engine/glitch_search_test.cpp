/*
 * Checks the choice of the next reference pixel on small maps whose answer follows by hand or from
 * a slow walk. Each search test paints blobs into a HandMadeMap, opens it in a FractalEngine and
 * asks FindGlitchReference. Searches leave traces in the engine, so the order of calls matters.
 */
#include "engine/glitch_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/support/hand_made_map.h"

namespace {

constexpr int GLITCHED = 500;

// The flat-area search finds nothing in a picture of one colour, which leaves the choice to the blob's shape.
HandMadeMap BlankMap(int width, int height) {
    HandMadeMap map(width, height);
    map.keyColors = {Grey(0)};
    return map;
}

// The deepest pixel of the only glitch, by walking out from each of its pixels.
PixelPos DeepestByWalking(const PixelMap<int>& map, bool shortestRun) {
    PixelPos deepest;
    int best = 0;
    // Columns are walked from the left and only a higher score replaces the best, so the first of
    // equal pixels wins. Border pixels are no candidates.
    for (int x = 1; x < map.Width() - 1; ++x) {
        for (int y = 1; y < map.Height() - 1; ++y) {
            const auto run = [&](int dx, int dy) {
                int n = 0;
                while (map.Contains(x + n * dx, y + n * dy) && map.Get(x + n * dx, y + n * dy) == GLITCHED) ++n;
                return n;
            };
            int sum = 0;
            int shortest = map.Width();
            for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}, {1, -1}}) {
                // For opposite runs a and b this is twice the shorter one: 2 and 5 add 4, so a
                // long far side gains nothing.
                sum += run(dx, dy) + run(-dx, -dy) - std::abs(run(dx, dy) - run(-dx, -dy));
                shortest = std::min({shortest, run(dx, dy), run(-dx, -dy)});
            }
            if (const int score = shortestRun ? shortest : sum; score > best) {
                best = score;
                deepest = {x, y};
            }
        }
    }
    return deepest;
}

// Overlapping rectangles along a random walk: one blob, with bays and holes, that may touch the border.
HandMadeMap RaggedGlitch(std::mt19937& random) {
    HandMadeMap map = BlankMap(61, 47);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    // A step moves by at most 3 and a rectangle measures at least 4, so consecutive ones overlap
    // and the blob stays in one piece. The clamps leave room for the largest: 55 + 6 = 61 and 41 +
    // 6 = 47.
    for (int i = 0, x = 25, y = 20; i < 150; ++i) {
        map.Fill({x, y, 4 + below(3), 4 + below(3)}, GLITCHED, GLITCH_FRACTION);
        x = std::clamp(x + below(7) - 3, 0, 55);
        y = std::clamp(y + below(7) - 3, 0, 41);
    }
    return map;
}

}  // namespace

TEST(GlitchSearch, ChoosesTheDeepestPixelByTheMeasureWhoseTurnItIs) {
    std::mt19937 random(1);
    FractalEngine engine;
    // One engine serves all the maps, so its count of searches grows with used. The sum decides up
    // to 3 and at odd counts, the shortest run at 4, 6, 8 and so on.
    for (int used = 0; used < 30; ++used) {
        const HandMadeMap map = RaggedGlitch(random);
        ASSERT_TRUE(map.OpenIn(engine));
        EXPECT_EQ(engine.FindGlitchReference(), DeepestByWalking(map.iterations, used >= 4 && used % 2 == 0)) << used;
    }
}

TEST(GlitchSearch, ChoosesTheLargestBlobThatCounts) {
    // The blob at (5, 5) has nine pixels around (6, 6). Its equal rival starts higher up but
    // further right, so ties go by columns. In the mirrored case only row 14 lies in the upper
    // half: five pixels against nine.
    const struct {
        const char* rival;
        Rect area;
        int iteration;
        float fraction;
        bool mirror;
        PixelPos expected;
    } cases[] = {
        {"larger", {20, 2, 5, 5}, 600, GLITCH_FRACTION, false, {22, 4}},
        {"as large, but later", {20, 2, 3, 3}, 600, GLITCH_FRACTION, false, {6, 6}},
        {"not glitched", {20, 2, 5, 5}, 600, 0.5, false, {6, 6}},
        {"at the maximum", {20, 2, 5, 5}, 1'000'000, GLITCH_FRACTION, false, {6, 6}},
        {"along the border", {0, 0, 40, 1}, 600, GLITCH_FRACTION, false, {6, 6}},
        {"in the mirrored half", {20, 14, 5, 5}, 600, GLITCH_FRACTION, true, {6, 6}},
    };
    for (const auto& c : cases) {
        HandMadeMap map = BlankMap(40, 30);
        map.Fill({5, 5, 3, 3}, GLITCHED, GLITCH_FRACTION);
        map.Fill(c.area, c.iteration, c.fraction);
        FractalEngine engine;
        engine.SetMirror(c.mirror);
        ASSERT_TRUE(map.OpenIn(engine));
        EXPECT_EQ(engine.FindGlitchReference(), c.expected) << c.rival;
    }
}

TEST(GlitchSearch, MendsASinglePixelFromItsLeftNeighbour) {
    HandMadeMap map = BlankMap(10, 10);
    map.Set(2, 2, 33, 0.25);
    map.Set(3, 2, GLITCHED, GLITCH_FRACTION);
    FractalEngine engine;
    engine.SetMirror(true);
    ASSERT_TRUE(map.OpenIn(engine));

    EXPECT_FALSE(engine.FindGlitchReference());
    // The mirror is a half turn, so (3, 2) belongs to (9 − 3, 9 − 2) = (6, 7). Both take the
    // neighbour's fraction, 0.25 · 256 = 64.
    for (const PixelPos pixel : {PixelPos{3, 2}, PixelPos{6, 7}}) {
        EXPECT_EQ(engine.GetIterationAt(pixel.x, pixel.y), 33);
        EXPECT_EQ(engine.GetFractionAt(pixel.x, pixel.y), 64);
    }
}

TEST(GlitchSearch, NeverRepeatsARecordedReference) {
    HandMadeMap map = BlankMap(40, 30);
    map.Fill({5, 5, 3, 3}, GLITCHED, GLITCH_FRACTION);
    FractalEngine engine;
    ASSERT_TRUE(map.OpenIn(engine));

    engine.SetMaxReferences(0);
    EXPECT_EQ(engine.FindGlitchReference(), (PixelPos{6, 6}));
    EXPECT_EQ(engine.FindGlitchReference(), (PixelPos{6, 6})) << "nothing is recorded";

    engine.SetMaxReferences(20);
    for (int i = 0; i < 9; ++i) {
        // (0, 0) lies outside the blob, so an empty answer fails the assertion too.
        const PixelPos point = engine.FindGlitchReference().value_or(PixelPos{0, 0});
        ASSERT_EQ(map.iterations.Get(point.x, point.y), GLITCHED) << i;
        map.Set(point.x, point.y, 0);  // only in our copy, to notice a repetition
    }
    EXPECT_EQ(engine.FindGlitchReference(), (PixelPos{6, 6})) << "all used up";
}

TEST(GlitchSearch, TheFirstReferenceGoesToTheCentreOfSymmetry) {
    HandMadeMap map = BlankMap(64, 48);
    map.Fill({20, 15, 21, 15}, GLITCHED, GLITCH_FRACTION);
    FractalEngine engine;
    ASSERT_TRUE(map.OpenIn(engine));
    Bitmap& picture = engine.GetBitmap();
    for (int x = 0; x < 64; ++x) {
        for (int y = 0; y < 48; ++y) picture.Set(x, y, Grey(std::abs(x - 25) + std::abs(y - 27)));
    }
    // The grey levels rise with the distance from (25, 27); this one pixel breaks the pattern,
    // which the search has to tolerate.
    picture.Set(26, 28, Grey(9));
    engine.ReadBackBitmap();

    EXPECT_EQ(engine.FindGlitchReference(), (PixelPos{25, 27}));
    EXPECT_EQ(engine.FindGlitchReference(), DeepestByWalking(map.iterations, false));
}

TEST(GlitchSearch, ALargeBlobIsSampledOnAGrid) {
    HandMadeMap map = BlankMap(400, 400);
    map.Fill({10, 10, 341, 341}, GLITCHED, GLITCH_FRACTION);
    FractalEngine engine;
    ASSERT_TRUE(map.OpenIn(engine));
    EXPECT_EQ(engine.FindGlitchReference(), (PixelPos{179, 179})) << "the centre (180, 180) is not on it";
}

TEST(FloodFillBlob, JoinsOnlySidesAndKeepsToItsBudget) {
    PixelMap<int> corners(3, 3, 0);
    // Entries 0, 4 and 8 are the diagonal, and 1 touches both 0 and 4 by a side. The fill takes
    // these three and leaves 8, which it meets only at a corner.
    for (const int i : {0, 1, 4, 8}) corners.Words()[i] = 5;
    EXPECT_EQ(FloodFillBlob(corners, {1, 1}, 5, -9), 3);
    EXPECT_EQ(corners.Get(2, 2), 5);

    PixelMap<int> line(1, 500'000, 5);
    EXPECT_EQ(FloodFillBlob(line, {0, 0}, 5, -9), 460'798);
}
