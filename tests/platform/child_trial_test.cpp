#include "platform/child_trial.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(ChildTrial, PassesOnlyATrialThatReturnsTrue) {
    const struct {
        const char* what;
        bool (*trial)();
        bool passes;
    } cases[] = {
        {"true", [] { return true; }, true},
        {"false", [] { return false; }, false},
        {"a throw", []() -> bool { throw std::runtime_error("thrown"); }, false},
        {"a crash", [] { return std::raise(SIGSEGV) == 0; }, false},
        {"an exit", []() -> bool { _exit(0); }, false},
        {"a hang",
         []() -> bool {
             for (;;) pause();
         },
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PassesInChild(c.trial, 1s), c.passes) << c.what;
        // Every child has ended and been waited for, also the one that hung.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << c.what;
        EXPECT_EQ(errno, ECHILD) << c.what;
    }
}

// In a process of its own that adopts what its children leave: starts a program whose trial hangs, ends it with the
// signal once the trial runs, and exits with 0 when the trial ends with it, 1 when it outlives the program.
[[noreturn]] void EndWhileTheTrialHangs(int signal) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::_Exit(2);
    const auto [trialIn, trialOut] = pipeEnds;

    const pid_t program = fork();
    if (program == 0) {
        PassesInChild(
            [trialOut]() -> bool {
                const pid_t trial = getpid();
                (void)!write(trialOut, &trial, sizeof(trial));
                for (;;) pause();
            },
            1h);
        std::_Exit(0);
    }
    pid_t trial = 0;
    if (program < 0 || read(trialIn, &trial, sizeof(trial)) != sizeof(trial)) std::_Exit(2);
    kill(program, signal);
    waitpid(program, nullptr, 0);

    // The trial is this process's now, and is waited for here once it has ended.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (waitpid(trial, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(trial, SIGKILL);
            waitpid(trial, nullptr, 0);
            std::_Exit(1);
        }
        std::this_thread::sleep_for(10ms);
    }
    std::_Exit(0);
}

TEST(ChildTrial, EndsWithTheProgramWhateverEndsIt) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        EXPECT_EXIT(EndWhileTheTrialHangs(signal), testing::ExitedWithCode(0), "") << strsignal(signal);
    }
}

}  // namespace
