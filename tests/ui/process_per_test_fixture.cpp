#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/process_per_test.h"
#include "tests/support/temp_folder.h"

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
// Leaves its folder behind, for its run to remove.
TEST(Dummy, Dies) {
    const TempFolder left;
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
// By their names gtest runs these first, and shuffles them apart from the other suites.
TEST(FirstDeathTest, Passes) {
    SUCCEED();
}
TEST(FirstDeathTest, AlsoPasses) {
    SUCCEED();
}
TEST(SecondDeathTest, Passes) {
    SUCCEED();
}
// Fails if the process holds the pipe of its output by more than its standard output, as a process that it starts
// would then hold it too.
TEST(Output, HeldOnlyAsTheStandardOutput) {
    struct stat output {};
    ASSERT_EQ(fstat(STDOUT_FILENO, &output), 0);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int descriptor = std::stoi(entry.path().filename());
        struct stat status {};
        if (descriptor == STDOUT_FILENO || fstat(descriptor, &status) != 0) continue;
        EXPECT_FALSE(status.st_dev == output.st_dev && status.st_ino == output.st_ino) << "also held as " << descriptor;
    }
}
// Makes a folder of its own, tells its process to the file that PID_FILE names, then waits to be ended from outside;
// with IGNORES_SIGTERM set, by more than SIGTERM.
TEST(Waits, UntilEnded) {
    const char* file = std::getenv("PID_FILE");
    if (!file) GTEST_SKIP() << "run only to be ended";
    if (std::getenv("IGNORES_SIGTERM")) std::signal(SIGTERM, SIG_IGN);
    const TempFolder own;
    std::ofstream(file) << getpid() << '\n';
    std::this_thread::sleep_for(std::chrono::minutes(1));
    ADD_FAILURE() << "was not ended";
}

int main(int argc, char** argv) {
    if (const auto exitCode = RunEachTestInItsOwnProcess(argc, argv)) return *exitCode;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
