/*
 * Checks the order in which the queue hands out the pixels of a picture: a coarse grid first, then
 * a finer one, then the rest, each from the centre outward. Build fills the queue, and Next or
 * NextRun empties it until an empty result marks the end, so a second pass over a picture needs a
 * new Build.
 */
#include "render/pixel_queue.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <thread>

namespace {

std::vector<PixelPos> Drain(PixelQueue& queue, bool mirror = false) {
    std::vector<PixelPos> order;
    while (const auto pos = queue.Next(mirror)) order.push_back(*pos);
    return order;
}

bool IsEveryPixelOnce(const std::vector<PixelPos>& order, int width, int height) {
    // The range test has to come before the index is used. An empty picture passes only with an
    // empty order.
    std::vector<int> seen(width * height);
    for (const auto [x, y] : order) {
        if (x < 0 || x >= width || y < 0 || y >= height) return false;
        ++seen[y * width + x];
    }
    return std::all_of(seen.begin(), seen.end(), [](int count) { return count == 1; });
}

TEST(PixelQueue, SpiralsOutwardInThreePasses) {
    PixelQueue queue;
    queue.Build(2, 640, 360);
    const auto order = Drain(queue);
    const std::vector<PixelPos> first = {{320, 180}, {312, 172}, {320, 172}, {328, 172}, {328, 180},
                                         {328, 188}, {320, 188}, {312, 188}, {312, 180}};
    EXPECT_EQ(std::vector(order.begin(), order.begin() + 9), first);
    // The passes begin where the earlier ones end: 80 × 45 pixels lie on the grid of 8, and 320 ×
    // 180 = 57600 on the grid of 2, which includes them.
    EXPECT_EQ(order[3600], (PixelPos{318, 178}));
    EXPECT_EQ(order[57600], (PixelPos{319, 179}));

    queue.Build(2, 640, 360);
    const auto upper = Drain(queue, true);
    // Mirrored, the queue gives rows 0 to 180 only, the centre row among them.
    EXPECT_TRUE(IsEveryPixelOnce(upper, 640, 181));
}

TEST(PixelQueue, ListsEveryPixelOnceInPassesOfTheRightLength) {
    // For step 3, 213 columns and 120 rows line up with the centre, which is 25560 pixels. The
    // coarse pass has already given 27 × 15 = 405 of them, so 25155 remain. The smallest pictures
    // skip both grids.
    const struct {
        int step, width, height, coarse, middle;
    } cases[] = {{2, 640, 360, 3600, 54000},
                 {3, 640, 360, 3600, 25155},
                 {2, 16, 9, 2, 38},
                 {2, 3, 3, 0, 0},
                 {2, 1, 1, 0, 0},
                 {2, 1, 33, 5, 12},
                 {2, 0, 5, 0, 0}};
    PixelQueue queue;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", step " << c.step);
        queue.Build(c.step, c.width, c.height);
        std::vector<PixelPos> order;
        std::map<int, int> pixelsByBlock;
        // 3600 is no multiple of 7, so a run that went on into the next pass would spoil the
        // counts by block size.
        for (auto run = queue.NextRun(7); !run.pixels.empty(); run = queue.NextRun(7)) {
            order.insert(order.end(), run.pixels.begin(), run.pixels.end());
            pixelsByBlock[run.blockSize] += static_cast<int>(run.pixels.size());
        }
        EXPECT_TRUE(IsEveryPixelOnce(order, c.width, c.height));
        EXPECT_EQ(pixelsByBlock[8], c.coarse);
        EXPECT_EQ(pixelsByBlock[c.step], c.middle);
    }
}

TEST(PixelQueue, HandsEachPixelToOneThreadEvenAfterAnInterruptedBuild) {
    PixelQueue queue;
    const std::atomic<bool> stop = true;
    queue.Build(2, 301, 200, &stop);
    queue.Build(2, 301, 200);

    std::vector<PixelPos> taken[4];
    {
        // Each thread writes only to its own vector. The jthreads join at the end of this scope,
        // before the vectors are read.
        std::vector<std::jthread> threads;
        for (auto& own : taken) {
            threads.emplace_back([&] {
                for (auto run = queue.NextRun(5); !run.pixels.empty(); run = queue.NextRun(5)) {
                    own.insert(own.end(), run.pixels.begin(), run.pixels.end());
                }
            });
        }
    }
    std::vector<PixelPos> all;
    for (const auto& own : taken) all.insert(all.end(), own.begin(), own.end());
    EXPECT_TRUE(IsEveryPixelOnce(all, 301, 200));
}

}  // namespace
