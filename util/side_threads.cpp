#include "util/side_threads.h"

#include <immintrin.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Long enough to bridge the caller's own work between two rounds; waking a sleeper takes about as long.
constexpr std::chrono::microseconds SPIN_TIME{100};

constexpr std::chrono::milliseconds SPELL_TIME{4};
constexpr int SPELLS_PER_TRIAL = 32;

constexpr int CACHE_LINE = 64;

}  // namespace

// One task and its thread, if it has one. Whoever moves the state away from Offered does the task.
class SideThreads::Lane {
public:
    explicit Lane(Task task) : m_task(std::move(task)) {}

    ~Lane() {
        if (!m_thread.joinable()) return;
        Announce(State::Quit);
        m_thread.join();
    }

    void StartThread() {
        try {
            m_thread = std::thread([this] { Serve(); });
        } catch (const std::system_error&) {
            // Nobody will take the offers, which leaves the task to the caller.
        }
    }

    void Offer() { Announce(State::Offered); }

    void RunUnlessTaken() {
        if (Claim(State::Idle)) Run();
    }

    void Run() {
        try {
            m_task();
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    // Waits for the task to end and gives what it has thrown.
    std::exception_ptr Finish() {
        Await([](State state) { return state == State::Idle; });
        return std::exchange(m_failure, nullptr);
    }

private:
    enum class State { Idle, Offered, Taken, Quit };

    void Serve() {
        while (m_state != State::Quit) {
            Await([](State state) { return state == State::Offered || state == State::Quit; });
            if (!Claim(State::Taken)) continue;
            Run();
            Announce(State::Idle);
        }
    }

    bool Claim(State next) {
        State expected = State::Offered;
        return m_state.compare_exchange_strong(expected, next);
    }

    // A sleeper counts itself before it looks at the state, and this looks at the count after it has set the state, so
    // one of the two always sees the other.
    void Announce(State state) {
        m_state = state;
        if (m_sleepers == 0) return;
        const std::lock_guard lock(m_mutex);
        m_changed.notify_all();
    }

    void Await(bool (*isAwaited)(State)) {
        const auto arrived = [&] { return isAwaited(m_state); };
        if (arrived()) return;
        for (const auto deadline = Clock::now() + SPIN_TIME; Clock::now() < deadline; _mm_pause()) {
            if (arrived()) return;
        }
        std::unique_lock lock(m_mutex);
        ++m_sleepers;
        m_changed.wait(lock, arrived);
        --m_sleepers;
    }

    alignas(CACHE_LINE) std::atomic<State> m_state = State::Idle;
    std::atomic<int> m_sleepers = 0;
    std::exception_ptr m_failure;
    Task m_task;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
};

void SideThreads::Pace::CountRound() {
    ++m_rounds;
    const auto now = Clock::now();
    const std::chrono::duration<double> elapsed = now - m_spellStart;
    if (elapsed < SPELL_TIME) return;

    // Averaged, so that a single disturbed spell doesn't decide.
    const double measured = m_rounds / elapsed.count();
    double& rate = m_roundsPerSecond[m_together];
    rate = rate == 0 ? measured : (rate + measured) / 2;

    const bool togetherIsFaster = m_roundsPerSecond[true] > m_roundsPerSecond[false];
    const bool trial = m_spells++ % SPELLS_PER_TRIAL == 0;
    m_together = togetherIsFaster != trial;
    m_spellStart = now;
    m_rounds = 0;
}

SideThreads::SideThreads(std::vector<Task> tasks, int processors) {
    for (Task& task : tasks) m_lanes.push_back(std::make_unique<Lane>(std::move(task)));
    for (int i = 1; i < std::ssize(m_lanes) && i < processors; ++i) m_lanes[i]->StartThread();
}

SideThreads::~SideThreads() = default;

void SideThreads::RunRound() {
    if (m_pace.Together() && m_lanes.size() > 1) {
        for (std::size_t i = 1; i < m_lanes.size(); ++i) m_lanes[i]->Offer();
        m_lanes[0]->Run();
        // From the end, where the tasks without a thread are.
        for (std::size_t i = m_lanes.size() - 1; i > 0; --i) m_lanes[i]->RunUnlessTaken();
    } else {
        for (const auto& lane : m_lanes) lane->Run();
    }

    std::exception_ptr failure;
    for (const auto& lane : m_lanes) {
        if (auto thrown = lane->Finish()) failure = std::move(thrown);
    }
    if (failure) std::rethrow_exception(failure);
    m_pace.CountRound();
}
