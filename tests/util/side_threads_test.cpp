/*
 * Puts SideThreads through many rounds with few and many processors, without any threads to be
 * had, and with a task that throws.
 */
#include "util/side_threads.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

void ExpectEachTaskOncePerRound(int processors) {
    int round = 0;
    // Neither the sums nor the round number are atomic: RunRound itself must make the new round
    // visible to the tasks, and their sums visible here once it returns.
    std::array<long, 3> sums{};
    SideThreads threads({[&] { sums[0] += round; }, [&] { sums[1] += round; }, [&] { sums[2] += round; }}, processors);

    for (long expected = 0; round < 20000; ++round) {
        // Now and then long enough for the threads to fall asleep.
        if (round % 1000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        threads.RunRound();
        // Adding the round number shows a task left out or run twice in any round but 0: after
        // rounds 0 to 3 each sum must be 6.
        expected += round;
        ASSERT_EQ(sums, (std::array{expected, expected, expected})) << processors << " processors";
    }
}

TEST(SideThreads, RunsEachTaskOncePerRound) {
    for (const int processors : {1, 2, 3, 16}) ExpectEachTaskOncePerRound(processors);
}

TEST(SideThreads, TheCallerStandsInForThreadsThatCannotBeCreated) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    std::size_t usualStack = 0;
    pthread_attr_getstacksize(&attributes, &usualStack);
    // No address space holds a stack of 2^60 bytes, so creating a thread with the default
    // attributes fails, as the next check confirms. The default applies to the whole process and
    // is put back below.
    pthread_attr_setstacksize(&attributes, std::size_t{1} << 60);
    pthread_setattr_default_np(&attributes);

    EXPECT_THROW(std::thread([] {}).join(), std::system_error);
    ExpectEachTaskOncePerRound(3);

    pthread_attr_setstacksize(&attributes, usualStack);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

TEST(SideThreads, WakesASleepingThreadAndPassesOnWhatItsTaskThrows) {
    std::atomic<bool> started = false;
    // Ends only once the other task has started, so the two must overlap.
    const auto waitForTheOther = [&] {
        while (!started) std::this_thread::yield();
    };
    const auto failSlowly = [&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        throw std::range_error("side");
    };
    SideThreads threads({waitForTheOther, failSlowly}, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_THROW(threads.RunRound(), std::range_error);
}

}  // namespace
