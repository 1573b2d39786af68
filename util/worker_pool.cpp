#include "util/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

#include "platform/threads.h"

namespace {

constexpr int START_ATTEMPTS = 50;
constexpr std::chrono::milliseconds RETRY_PAUSE{20};

using RunningJobs = std::deque<std::jthread>;

void WorkerThreadProc(const std::function<void()>& job, std::atomic<bool>& failed) {
    SetLowestThreadPriority();
    try {
        job();
    } catch (...) {
        failed = true;
    }
}

bool StartJob(RunningJobs& running, const std::function<void()>& job, std::atomic<bool>& failed) {
    for (int attempts = 0; attempts < START_ATTEMPTS;) {
        try {
            running.emplace_back(WorkerThreadProc, std::cref(job), std::ref(failed));
            return true;
        } catch (const std::exception&) {
            // Our own threads may be what the system is short of, so only a refusal with none of them left counts.
            if (running.empty()) {
                ++attempts;
                std::this_thread::sleep_for(RETRY_PAUSE);
            } else {
                running.pop_front();
            }
        }
    }
    return false;
}

}  // namespace

WorkerPool::WorkerPool(int maxThreads) : m_maxThreads(std::max(maxThreads, 1)) {}

int WorkerPool::AddJob(std::function<void()> job) {
    m_jobs.push_back(std::move(job));
    return static_cast<int>(m_jobs.size());
}

WorkerPool::Outcome WorkerPool::Run() {
    std::atomic<bool> failed = false;
    RunningJobs running;  // removing a thread waits for it
    for (const auto& job : m_jobs) {
        if (running.size() == m_maxThreads) running.pop_front();
        if (!StartJob(running, job, failed)) return Outcome::NoThread;
    }
    running.clear();
    return failed ? Outcome::JobFailed : Outcome::Finished;
}
