/*
 * Forwards a window's actions to optional callbacks, and offers a queue in place of a window.
 * Posting, Wait and Poll share one mutex, and messages leave in the order they came.
 */
#include "platform/window.h"

void WindowHandle::Post(const Message& message) const {
    if (post) post(message);
}

void WindowHandle::Invalidate() const {
    if (invalidate) invalidate();
}

void WindowHandle::SetTimer(int timerId, std::chrono::milliseconds period) const {
    if (setTimer) setTimer(timerId, period);
}

WindowHandle MessageQueue::Handle() {
    // The handle captures this, so the queue must stay where it is while any copy is in use.
    return {.post = [this](const Message& message) {
        const std::lock_guard lock(m_mutex);
        m_messages.push_back(message);
        m_posted.notify_one();
    }};
}

Message MessageQueue::Wait() {
    std::unique_lock lock(m_mutex);
    m_posted.wait(lock, [this] { return !m_messages.empty(); });
    return TakeFirst();
}

std::optional<Message> MessageQueue::Poll() {
    const std::lock_guard lock(m_mutex);
    if (m_messages.empty()) return std::nullopt;
    return TakeFirst();
}

// The caller holds m_mutex and has made sure that there is a message.
Message MessageQueue::TakeFirst() {
    const Message message = m_messages.front();
    m_messages.pop_front();
    return message;
}
