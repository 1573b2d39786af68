#pragma once

#include <optional>

// For a test program whose tests need globals that only a new process has fresh.
//
// Where the command line chooses more than one test, runs each of them in a new process of this program, as ctest
// does, prints their verdicts and gives the exit code of the whole run. A test passes only if its process reports
// that it ran that test and passed: one whose process exits or dies first, or runs no test or another, fails. A
// disabled test is reported as not run. --gtest_repeat, --gtest_output and --gtest_brief hold for the whole run, the
// report being one of all its tests; --gtest_shuffle runs the tests in the order that gtest gives them in one process
// with the same seed. A run ended by SIGTERM, SIGINT or SIGHUP ends the test that it runs by the same signal and then
// dies of it; a test whose run is killed ends at once. Gives nothing where this process is to run its tests itself: one
// test is chosen, or it is one of those processes. Call it first, with main's own arguments.
std::optional<int> RunEachTestInItsOwnProcess(int argc, char** argv);
