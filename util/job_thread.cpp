/*
 * One condition variable serves both directions: Start fills m_job and wakes Serve, which runs it
 * unlocked, then empties m_job and wakes whoever is in Wait. A filled m_job therefore means busy,
 * from the hand-over to the end of the call.
 */
#include "util/job_thread.h"

#include <tuple>
#include <utility>

JobThread::~JobThread() {
    if (!m_thread.joinable()) return;
    // Serve looks at m_quit before the job, so without this wait a job not yet begun would be
    // dropped.
    std::ignore = Wait();
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void JobThread::Start(std::function<void()> job) {
    if (!m_thread.joinable()) m_thread = std::thread([this] { Serve(); });
    {
        const std::lock_guard lock(m_mutex);
        m_job = std::move(job);
    }
    m_changed.notify_all();
}

std::exception_ptr JobThread::Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_job; });
    return std::exchange(m_failure, nullptr);
}

bool JobThread::Busy() const {
    const std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_job);
}

void JobThread::Serve() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_job || m_quit; });
        if (m_quit) return;
        lock.unlock();
        // Only this thread touches the job while it runs.
        std::exception_ptr failure;
        try {
            m_job();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        // Released here, so that nothing of the job outlives its end.
        m_job = nullptr;
        // Set under the same lock that empties m_job, so Wait can't see the end without the
        // failure.
        m_failure = std::move(failure);
        m_changed.notify_all();
    }
}
