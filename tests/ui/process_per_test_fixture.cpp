#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/process_per_test.h"

// A test program of known verdicts, run through the same runner as the window tests by the test of that runner.

TEST(Dummy, Passes) {
    SUCCEED();
}
TEST(Dummy, Fails) {
    ADD_FAILURE() << "as it should";
}
TEST(Dummy, ExitsHalfway) {
    std::exit(0);
}
TEST(Dummy, Dies) {
    std::raise(SIGKILL);
}
TEST(Dummy, Skips) {
    GTEST_SKIP();
}
TEST(Dummy, DISABLED_FailsWhenRun) {
    ADD_FAILURE() << "as it should";
}
TEST(Other, Passes) {
    SUCCEED();
}
TEST(Other, AlsoPasses) {
    SUCCEED();
}

int main(int argc, char** argv) {
    if (const auto exitCode = RunEachTestInItsOwnProcess(argc, argv)) return *exitCode;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
