#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// The program's own messages are numbered from here.
constexpr int FIRST_PRIVATE_MESSAGE = 1024;

struct Message {
    int id = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
};

// What code without a display knows of a window. Its owner fills in the actions it supports, and outlives the threads
// that hold the handle. An empty handle ignores everything.
struct WindowHandle {
    std::function<void(const Message&)> post = {};
    std::function<void()> invalidate = {};
    std::function<void(int timerId, std::chrono::milliseconds period)> setTimer = {};

    explicit operator bool() const { return post != nullptr; }

    // From any thread; never waits for the window.
    void Post(const Message& message) const;

    // From the window's own thread.
    void Invalidate() const;
    void SetTimer(int timerId, std::chrono::milliseconds period) const;
};

// Stands in for a window where there is none: it keeps what is posted until somebody takes it.
class MessageQueue {
public:
    WindowHandle Handle();

    Message Wait();
    std::optional<Message> Poll();

private:
    Message TakeFirst();

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Message> m_messages;
};
