/*
 * Checks three of the engine's searches over maps with iterations set by hand. The flat-area
 * search is compared with a plain exhaustive one over the same picture and iterations, while the
 * other two are held to peaks placed at chosen pixels. A map has to be opened in the engine before
 * it is queried.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/support/hand_made_map.h"

namespace {

// The candidates are the pixels of iteration 50 and more.
PixelPos MostSymmetric(const Bitmap& picture, const PixelMap<int>& iterations, int step, bool skipCentreBand) {
    const int w = picture.Width();
    const int h = picture.Height();
    const auto sum = [&](int x, int y) {
        return picture.Get(x, y).blue + picture.Get(x, y).green + picture.Get(x, y).red;
    };
    PixelPos best;
    int bestScore = -1;
    // Only the middle half is searched, so that all mirrored samples stay in the picture. For w =
    // 37, x runs from 9 to 26 and k ends at 8, so the columns read are 1 to 34.
    for (int x = w / 4; x < w / 4 + w / 2; ++x) {
        if (skipCentreBand && x > w / 2 - w / 12 && x < w / 2 + w / 12) continue;
        for (int y = h / 4; y < h / 4 + h / 2; ++y) {
            if (iterations.Get(x, y) < 50) continue;
            int score = 0;
            for (int k = 0; k < w / 4; k += step) {
                for (int d = 0; d < h / 4; d += step) {
                    score += std::abs(sum(x - k, y - d) - sum(x + k, y + d));
                    score += std::abs(sum(x - k, y + d) - sum(x + k, y - d));
                }
            }
            // The strict comparison keeps the first of equal scores, in column order, and the
            // engine has to choose the same one.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                best = {x, y};
            }
        }
    }
    return best;
}

}  // namespace

TEST(MapQueries, FindFlatAreaAgreesWithThePlainSearch) {
    const struct {
        int width, height;
        bool skipCentreBand, coarse;
        int step;
    } cases[] = {
        {37, 23, false, false, 1}, {50, 30, true, true, 1}, {640, 63, false, false, 4}, {643, 90, true, true, 6}};
    std::mt19937 random(1);
    for (const auto& c : cases) {
        HandMadeMap map(c.width, c.height);
        for (int& iteration : map.iterations.Words()) iteration = static_cast<int>(random() % 60);
        map.Set(0, 0, 0);
        map.Set(0, 1, 200);
        map.Set(0, 2, map.maxIterations);
        FractalEngine engine;
        ASSERT_TRUE(map.OpenIn(engine));
        EXPECT_EQ(engine.FindFlatArea(c.skipCentreBand, c.coarse),
                  MostSymmetric(engine.GetBitmap(), map.iterations, c.step, c.skipCentreBand))
            << c.width;
    }

    FractalEngine engine;
    ASSERT_TRUE(HandMadeMap(40, 30).OpenIn(engine));
    EXPECT_FALSE(engine.FindFlatArea()) << "one colour";
}

TEST(MapQueries, HighestIterationEverywhereAndOutsideTheCross) {
    HandMadeMap map(640, 360);
    // The 900s and 800s lie 2 pixels from a centre line, 320 or 180, while 317, 183 lies 3 from
    // both. The outer maximum has to skip the former and take 70.
    map.Set(318, 5, 900);
    map.Set(322, 5, 900);
    map.Set(5, 178, 800);
    map.Set(5, 182, 800);
    map.Set(317, 183, 70);
    FractalEngine engine;
    ASSERT_TRUE(map.OpenIn(engine));
    EXPECT_EQ(engine.FindHighestIteration(), (PixelPos{318, 5}));
    EXPECT_EQ(engine.GetOuterMaxIteration(), 70);

    map.Set(323, 177, 80);
    ASSERT_TRUE(map.OpenIn(engine));
    EXPECT_EQ(engine.GetOuterMaxIteration(), 80);

    ASSERT_TRUE(HandMadeMap(9, 9, PIXEL_NOT_COMPUTED).OpenIn(engine));
    EXPECT_FALSE(engine.FindHighestIteration());
}
