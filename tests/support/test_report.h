#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The reports that gtest writes with --gtest_output: read one test's from the report of a program that ran it, and
// write the report of a whole run from the entries of its tests.

enum class ReportFormat { Xml, Json };

struct ReportedTest {
    enum class Result { Passed, Failed, Skipped, Disabled };

    std::string suite;
    std::string name;
    Result result = Result::Failed;
    double seconds = 0;
    std::string entry;  // the test's element or object, as the report has it
};

// The tests in a report, in its order; nothing if the text is not a whole report.
std::optional<std::vector<ReportedTest>> ReadReport(ReportFormat format, std::string_view text);

// The entry of a test that failed without a report of its own that says so.
ReportedTest FailedWithoutReport(ReportFormat format, std::string suite, std::string name, std::string_view reason);

struct RunFacts {
    std::chrono::system_clock::time_point start;
    double seconds = 0;
    std::optional<int> randomSeed;  // given when the tests were shuffled
};

// The report of a run of these tests, in this order: a test suite for each run of neighbouring tests of one suite.
std::string WholeRunReport(ReportFormat format, const std::vector<ReportedTest>& tests, const RunFacts& run);
