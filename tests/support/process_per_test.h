#pragma once

#include <optional>

// For a test program whose tests need globals that only a new process has fresh.
//
// Where the command line chooses its tests by a pattern, or repeats them, runs each of them in a new process of this
// program, as ctest does, prints their verdicts and gives the exit code of the whole run. A test passes only if its
// process reports that it ran that test and passed: one whose process exits or dies first, or runs no test or another,
// fails. A disabled test is reported as not run. --gtest_repeat, --gtest_output and --gtest_brief hold for the whole
// run, the report being one of all its tests; --gtest_shuffle runs the tests in the order that gtest gives them in one
// process with the same seed. Each test's process has a temporary folder of its own (TMPDIR), which is removed whole
// once the process has ended, so that a test that dies leaves nothing behind. A run ended by SIGTERM, SIGINT or SIGHUP
// ends the test that it runs by the same signal, removes its folder and then dies of the signal; a test whose run is
// killed ends at once, and its folder stays. Gives nothing where this process is to run its tests itself: one test is
// named, or it is one of those processes. Call it first, with main's own arguments.
std::optional<int> RunEachTestInItsOwnProcess(int argc, char** argv);
