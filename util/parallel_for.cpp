#include "util/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <system_error>
#include <vector>

#include "platform/threads.h"

namespace {

// Less than this is done before another thread has started.
constexpr std::int64_t PIXELS_PER_THREAD = 32768;
// Enough that the threads end together, few enough that neighbouring items mostly share a cache.
constexpr int BATCHES_PER_THREAD = 16;

}  // namespace

void ParallelFor(int count, std::int64_t pixelsEach, const std::function<void(int)>& work) {
    const int threads = static_cast<int>(std::clamp<std::int64_t>(count * pixelsEach / PIXELS_PER_THREAD, 1,
                                                                  std::min(ProcessorCount(), std::max(count, 1))));
    const int batch = std::max(count / (threads * BATCHES_PER_THREAD), 1);

    std::atomic<std::int64_t> next = 0;
    const auto takeBatches = [&] {
        for (auto first = next.fetch_add(batch); first < count; first = next.fetch_add(batch)) {
            const auto end = std::min<std::int64_t>(first + batch, count);
            for (auto i = first; i < end; ++i) work(static_cast<int>(i));
        }
    };

    std::vector<std::future<void>> helpers;
    try {
        for (int i = 1; i < threads; ++i) helpers.push_back(std::async(std::launch::async, takeBatches));
    } catch (const std::system_error&) {
        // The threads that did start, and this one, take the share of those that couldn't.
    }
    takeBatches();
    for (auto& helper : helpers) helper.get();
}
