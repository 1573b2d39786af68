#include "platform/child_trial.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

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

}  // namespace
