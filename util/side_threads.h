#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/threads.h"

// Runs the same few independent tasks side by side, round after round, where a round may last only microseconds.
//
// The caller does the first task and offers each of the others to a thread that spins briefly before it sleeps. What
// no thread has taken by then the caller does too, so a task may run on any thread, and a thread that is missing or
// finds no free processor holds nobody up.
class SideThreads {
public:
    using Task = std::function<void()>;

    // Occupies at most `processors` threads, the caller's included.
    explicit SideThreads(std::vector<Task> tasks, int processors = ProcessorCount());
    ~SideThreads();

    // Runs every task once and returns when all have ended. What a task throws is thrown here.
    void RunRound();

private:
    class Lane;

    // On a busy machine the hand-over can cost more than it gains. So both ways of working are timed, and the slower
    // one is only tried again now and then.
    class Pace {
    public:
        bool Together() const { return m_together; }
        void CountRound();

    private:
        std::chrono::steady_clock::time_point m_spellStart = std::chrono::steady_clock::now();
        std::int64_t m_spells = 0;
        int m_rounds = 0;
        std::array<double, 2> m_roundsPerSecond{};  // alone, together
        bool m_together = true;
    };

    std::vector<std::unique_ptr<Lane>> m_lanes;
    Pace m_pace;
};
