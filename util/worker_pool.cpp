#include "util/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <thread>

#include "platform/threads.h"

namespace {

constexpr int START_ATTEMPTS = 50;
constexpr std::chrono::milliseconds RETRY_PAUSE{20};

void StartJob(JobThread& thread, const std::function<void()>& job) {
    thread.Start([&job] {
        SetLowestThreadPriority();
        job();
    });
}

}  // namespace

WorkerPool::WorkerPool(int maxThreads) : m_maxThreads(std::max(maxThreads, 1)) {}

WorkerPool::~WorkerPool() = default;

int WorkerPool::AddJob(std::function<void()> job) {
    m_jobs.push_back(std::move(job));
    return static_cast<int>(m_jobs.size());
}

WorkerPool::Outcome WorkerPool::Run() {
    bool failed = false;
    std::deque<JobThread*> running;  // in the order of their jobs
    // Taken from the back, so that the threads serve in the order of their making.
    std::vector<JobThread*> idle(m_threads.size());
    std::transform(m_threads.rbegin(), m_threads.rend(), idle.begin(), [](const auto& thread) { return thread.get(); });

    const auto finishOldest = [&] {
        JobThread* oldest = running.front();
        running.pop_front();
        failed |= oldest->Wait() != nullptr;
        idle.push_back(oldest);
    };
    const auto startOnIdle = [&](const std::function<void()>& job) {
        try {
            if (idle.empty()) idle.push_back(m_threads.emplace_back(std::make_unique<JobThread>()).get());
            StartJob(*idle.back(), job);
        } catch (const std::exception&) {
            return false;  // a thread that couldn't be had is tried again
        }
        running.push_back(idle.back());
        idle.pop_back();
        return true;
    };

    for (const auto& job : m_jobs) {
        if (running.size() == m_maxThreads) finishOldest();
        for (int attempts = 0; !startOnIdle(job);) {
            // Our own threads may be what the system is short of, so only a refusal with none of them left counts.
            if (!running.empty()) {
                finishOldest();
            } else if (++attempts == START_ATTEMPTS) {
                return Outcome::NoThread;
            } else {
                std::this_thread::sleep_for(RETRY_PAUSE);
            }
        }
    }
    while (!running.empty()) finishOldest();
    return failed ? Outcome::JobFailed : Outcome::Finished;
}
