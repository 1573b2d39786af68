/*
 * Checks how WorkerPool shares jobs among its threads, what Run reports, and what remains after
 * Clear. Jobs are added first, run together by Run, and stay in the pool until Clear.
 */
#include "util/worker_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <latch>
#include <memory>
#include <stdexcept>

namespace {

using Outcome = WorkerPool::Outcome;

TEST(WorkerPool, RunsJobsTogetherAtTheLowestPriority) {
    constexpr int JOBS = 4;
    WorkerPool pool(JOBS);
    // Each job waits here for the other three, so a pool that ran fewer at a time would never
    // finish.
    std::latch allRunning(JOBS);
    std::array<int, JOBS> niceness{};
    for (int& nice : niceness) {
        pool.AddJob([&] {
            allRunning.arrive_and_wait();
            // On Linux niceness belongs to the single thread, so each job asks for its own; 19 is
            // the lowest priority.
            nice = getpriority(PRIO_PROCESS, gettid());
        });
    }
    EXPECT_EQ(pool.Run(), Outcome::Finished);
    EXPECT_EQ(niceness, (std::array{19, 19, 19, 19}));
}

TEST(WorkerPool, AWaitingJobTakesThePlaceOfTheOldest) {
    WorkerPool pool(2);
    std::array<std::atomic<bool>, 5> ended{};
    for (std::size_t job = 0; job < ended.size(); ++job) {
        pool.AddJob([&, job] {
            // With two threads, job 2 may start only when job 0 has ended, even though job 0
            // sleeps and job 1 is done sooner.
            EXPECT_TRUE(job < 2 || ended[job - 2]) << job;
            if (job == 0) usleep(30'000);
            ended[job] = true;
        });
    }
    pool.Run();
    // Jobs 2 to 4 have already checked the ends of jobs 0 to 2.
    EXPECT_TRUE(ended[3] && ended[4]);
}

TEST(WorkerPool, AFailingJobIsReportedAndStopsNoOther) {
    WorkerPool pool(1);
    int runs = 0;
    pool.AddJob([] { throw std::runtime_error("failed"); });
    pool.AddJob([&] { ++runs; });
    EXPECT_EQ(pool.Run(), Outcome::JobFailed);
    pool.Clear();
    EXPECT_EQ(pool.Run(), Outcome::Finished);
    // The second job ran despite the failure before it, and not again after Clear.
    EXPECT_EQ(runs, 1);
}

// Threads that came and went with every render would each leave an arena of the allocator behind.
TEST(WorkerPool, KeepsItsThreadsForTheNextRunButNoJob) {
    constexpr int JOBS = 3;
    WorkerPool pool(JOBS);
    // Counts per thread, so a 2 from each job of the second run means that the same three threads
    // served both runs, one job each.
    static thread_local int jobsOnThisThread = 0;
    std::array<int, JOBS> seen{};
    const auto data = std::make_shared<int>();
    for (int run = 0; run < 2; ++run) {
        for (int& jobs : seen) pool.AddJob([&jobs, data] { jobs = ++jobsOnThisThread; });
        EXPECT_EQ(pool.Run(), Outcome::Finished);
        pool.Clear();
        EXPECT_EQ(data.use_count(), 1) << run;
    }
    EXPECT_EQ(seen, (std::array{2, 2, 2}));
}

TEST(WorkerPool, GivesUpWhenNoThreadCanBeHad) {
    pthread_attr_t usual;
    pthread_getattr_default_np(&usual);
    pthread_attr_t impossible;
    pthread_attr_init(&impossible);
    pthread_attr_setstacksize(&impossible, std::size_t{1} << 60);
    // Set before the pool exists, so that it can't get a thread at any point; the usual attributes
    // return at the end.
    pthread_setattr_default_np(&impossible);

    WorkerPool pool(2);
    pool.AddJob([] {});
    EXPECT_EQ(pool.Run(), Outcome::NoThread);
    pthread_setattr_default_np(&usual);
}

}  // namespace
