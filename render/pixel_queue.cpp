/*
 * Lists the pixels of an image, coarse grid first, and hands the list out through an atomic
 * counter. Build makes three passes with WalkRing and notes where the second and third begin, from
 * which NextRun and BlockSize tell the pass of an index. Build changes the list without a lock, so
 * it must not overlap Next, NextRun or the use of a Run's span.
 */
#include "render/pixel_queue.h"

#include <algorithm>

namespace {

// Calls visit(pos) for the points of the image on the square ring at this distance from its centre, `step` apart,
// clockwise from the top left corner.
template <class Visit>
void WalkRing(int width, int height, int distance, int step, const Visit& visit) {
    const int left = width / 2 - distance;
    const int right = width / 2 + distance;
    const int top = height / 2 - distance;
    const int bottom = height / 2 + distance;
    const auto side = [&](int x, int y, int towardX, int towardY) {
        const bool crossesImage = towardX != 0 ? y >= 0 && y < height : x >= 0 && x < width;
        if (!crossesImage) return;
        // The image is centred in the ring, so the same stretch lies outside it at either end of the side.
        const int reach = (towardX != 0 ? width : height) / 2 / step * step;
        // The end is exclusive, so each corner belongs to the side that starts there. With width
        // 20, step 8 and distance 16, reach is 8 and the top side visits x = 2, 10 and 18.
        const int end = std::min(2 * distance, distance + reach + 1);
        for (int walk = std::max(distance - reach, 0); walk < end; walk += step) {
            const PixelPos pos{x + walk * towardX, y + walk * towardY};
            // Only the upper bounds need a test: with width 16, x can be 8 + 8 = 16, but never
            // less than 0.
            if (pos.x < width && pos.y < height) visit(pos);
        }
    };
    side(left, top, 1, 0);
    side(right, top, 0, 1);
    side(right, bottom, -1, 0);
    side(left, bottom, 0, -1);
}

}  // namespace

void PixelQueue::Build(int middleStep, int width, int height, const std::atomic<bool>* stop) {
    m_next = 0;
    const std::size_t total = static_cast<std::size_t>(width) * height;
    if (middleStep == m_step && width == m_imageWidth && height == m_imageHeight && m_order.size() == total) return;

    m_step = middleStep;
    m_imageWidth = width;
    m_imageHeight = height;
    m_order.clear();
    m_middleStart = m_fineStart = 0;
    if (m_order.capacity() != total) m_order.shrink_to_fit();
    if (total == 0) return;
    m_order.reserve(total);

    std::vector<bool> listed(total);
    const auto list = [&](PixelPos pos) {
        // This is a proxy for the bit in `listed`, not a copy, so setting it below makes the finer
        // passes skip the pixel.
        auto mark = listed[static_cast<std::size_t>(pos.y) * width + pos.x];
        if (!mark) m_order.push_back(pos);
        mark = true;
    };
    const int lastRing = std::max(width, height) / 2;
    const auto pass = [&](int step) {
        // WalkRing visits nothing at distance 0, so the centre is listed here. A grid too coarse
        // for even one ring leaves it to a later pass.
        if (step == 1 || step <= lastRing) list({width / 2, height / 2});
        for (int distance = step; distance <= lastRing && !(stop && *stop); distance += step) {
            WalkRing(width, height, distance, step, list);
        }
    };
    pass(COARSE_STEP);
    m_middleStart = m_order.size();
    pass(middleStep);
    m_fineStart = m_order.size();
    pass(1);
    // Interrupted: half an order must not pass for a whole one.
    if (stop && *stop) m_step = 0;
}

std::optional<PixelPos> PixelQueue::Next(bool mirror) {
    for (std::size_t index = m_next++; index < m_order.size(); index = m_next++) {
        if (!mirror || m_order[index].y <= m_imageHeight / 2) return m_order[index];
    }
    return std::nullopt;
}

PixelQueue::Run PixelQueue::NextRun(int most) {
    std::size_t first = m_next;
    std::size_t end = 0;
    // The length depends on where the run starts, so a plain fetch_add won't do. A failed exchange
    // reloads `first`, and the end is worked out anew. If the middle pass starts at 100, asking
    // for 64 from index 64 gives 36.
    do {
        if (first >= m_order.size()) return {};
        const std::size_t passEnd = first < m_middleStart ? m_middleStart
                                    : first < m_fineStart ? m_fineStart
                                                          : m_order.size();
        end = std::min(first + most, passEnd);
    } while (!m_next.compare_exchange_weak(first, end));
    return {std::span(m_order).subspan(first, end - first), BlockSize(first)};
}

int PixelQueue::BlockSize(std::size_t index) const {
    if (index < m_middleStart) return COARSE_STEP;
    return index < m_fineStart ? m_step : 1;
}
