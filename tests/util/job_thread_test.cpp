/*
 * Checks that JobThread runs its jobs in turn on one thread other than the caller's, and that Wait
 * returns what a job threw, or null.
 */
#include "util/job_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

TEST(JobThread, RunsOneJobAfterAnotherOnTheSameThread) {
    JobThread thread;
    EXPECT_FALSE(thread.Busy());
    EXPECT_EQ(thread.Wait(), nullptr);

    std::thread::id first;
    std::thread::id second;
    // Keeps the first job running until Busy has been checked, so that the check can't come too
    // late.
    std::atomic<bool> release = false;
    const auto data = std::make_shared<int>();
    thread.Start([&, data] {
        first = std::this_thread::get_id();
        while (!release) std::this_thread::yield();
    });
    EXPECT_TRUE(thread.Busy());
    release = true;
    EXPECT_EQ(thread.Wait(), nullptr);
    EXPECT_FALSE(thread.Busy());
    EXPECT_EQ(data.use_count(), 1);  // nothing of a job outlives it

    thread.Start([&] {
        second = std::this_thread::get_id();
        throw std::runtime_error("failed");
    });
    EXPECT_THROW(std::rethrow_exception(thread.Wait()), std::runtime_error);
    // An exception is handed over once; the next Wait returns null again.
    EXPECT_EQ(thread.Wait(), nullptr);
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(first, second);
}

}  // namespace
