#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread that lives as long as its owner and runs one job after another, for work that comes again and again as
// renders do: it starts once, and its allocations go on in the allocator arena that it has, where a new thread could
// be given another.
class JobThread {
public:
    // The thread starts with the first job. Throws std::system_error when the system gives none.
    JobThread() = default;
    // Waits for the job under way.
    ~JobThread();

    // Runs the job on the thread. The job must be at rest: Start is only called again after Wait.
    void Start(std::function<void()> job);
    // Returns once the job given last has ended, at once if there is none, and gives what it threw.
    std::exception_ptr Wait();
    bool Busy() const;

private:
    void Serve();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_job;  // empty while the thread is at rest
    std::exception_ptr m_failure;
    bool m_quit = false;
    std::thread m_thread;  // last, so that it ends before what it uses
};
