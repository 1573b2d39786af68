#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "util/job_thread.h"

// Runs a queue of jobs at the lowest priority, each on a thread of its own and a bounded number at a time. The threads
// stay for the next run.
class WorkerPool {
public:
    enum class Outcome {
        Finished,
        JobFailed,  // at least one job ended through an exception; the others ran as usual
        NoThread,   // the system gave no thread, so the last jobs of the queue, or all, never ran
    };

    explicit WorkerPool(int maxThreads);
    ~WorkerPool();

    // Returns the new number of jobs.
    int AddJob(std::function<void()> job);
    // Returns when every job has ended. Jobs start in the order of the queue, and a job gives up its place to a
    // waiting one once all before it have ended too.
    Outcome Run();
    void Clear() { m_jobs.clear(); }

private:
    std::vector<std::function<void()>> m_jobs;
    std::size_t m_maxThreads;
    std::vector<std::unique_ptr<JobThread>> m_threads;
};
