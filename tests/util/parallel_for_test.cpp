/*
 * Checks that ParallelFor calls each index once, for no items as well as for 1001, and passes on
 * an exception from the last item.
 */
#include "util/parallel_for.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

TEST(ParallelFor, DoesEveryItemOnce) {
    for (const int count : {0, 1, 7, 1001}) {
        std::vector<int> calls(count);
        // at() throws on an index outside the range.
        ParallelFor(count, 1'000'000, [&](int i) { ++calls.at(i); });
        EXPECT_EQ(calls, std::vector(count, 1)) << count;
    }
}

TEST(ParallelFor, AnExceptionReachesTheCaller) {
    const auto failAtTheEnd = [](int i) {
        if (i == 999) throw std::runtime_error("failed");
    };
    EXPECT_THROW(ParallelFor(1000, 1'000'000, failAtTheEnd), std::runtime_error);
}
