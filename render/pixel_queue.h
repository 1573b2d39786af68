#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

struct PixelPos {
    int x = -1;
    int y = -1;

    bool operator==(const PixelPos&) const = default;
};

// The order in which pixels are rendered: a square spiral from the centre, walked on a grid of 8, then on the grid of
// the middle step, then over whatever is left. Any number of threads may take pixels at once; each goes to one of them.
class PixelQueue {
public:
    static constexpr int COARSE_STEP = 8;

    // Consecutive pixels of one pass.
    struct Run {
        std::span<const PixelPos> pixels;
        int blockSize = 1;
    };

    // Starts handing out from the first pixel. The order is walked again only when an argument has changed. Once
    // `stop` is set the walk ends early, and the queue is of no use until it is built again.
    void Build(int middleStep, int width, int height, const std::atomic<bool>* stop = nullptr);

    // The next pixel; with `mirror`, rows below the middle are passed over.
    std::optional<PixelPos> Next(bool mirror = false);
    // Up to `most` pixels at once, fewer at the end of a pass, none at the end of the queue.
    Run NextRun(int most);

    // The side of the block that stands for the pixel at this place in the order until finer passes reach it.
    int BlockSize(std::size_t index) const;

private:
    std::vector<PixelPos> m_order;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_step = 0;
    std::size_t m_middleStart = 0;
    std::size_t m_fineStart = 0;
    std::atomic<std::size_t> m_next = 0;
};
