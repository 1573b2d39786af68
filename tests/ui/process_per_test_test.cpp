#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

// The runner that gives each chosen test a process of its own, driven through a program of tests whose verdicts are
// known, and its reports read by Qt's own readers.

namespace {

struct Finished {
    int exitCode = -1;
    std::string printed;
};

// Starts the fixture with these arguments, in an environment that sets none of gtest's flags but has these variables,
// printing into this file.
pid_t StartFixture(std::vector<std::string> arguments, std::vector<std::string> variables, int output) {
    arguments.insert(arguments.begin(), FIXTURE_PROGRAM);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto given = [&variables](std::string_view variable) {
        const std::string_view name = variable.substr(0, variable.find('=') + 1);
        return std::any_of(variables.begin(), variables.end(),
                           [&](const std::string& v) { return v.starts_with(name); });
    };
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable = *entry;
        if (!variable.starts_with("GTEST_") && !variable.starts_with("ORVENZO_TEST_") && !given(variable)) {
            environment.push_back(*entry);
        }
    }
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

Finished RunFixture(std::vector<std::string> arguments, std::vector<std::string> variables = {}) {
    Finished finished;
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) return finished;
    const pid_t child = StartFixture(std::move(arguments), std::move(variables), pipe[1]);
    close(pipe[1]);
    char buffer[4096];
    for (ssize_t got = 0; (got = read(pipe[0], buffer, sizeof buffer)) > 0;) finished.printed.append(buffer, got);
    close(pipe[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) finished.exitCode = WEXITSTATUS(status);
    return finished;
}

// The rest of each printed line that starts so.
std::vector<std::string> LinesAfter(std::string_view printed, std::string_view start) {
    std::vector<std::string> rests;
    for (std::size_t at = 0; (at = printed.find(start, at)) != std::string_view::npos;) {
        at += start.size();
        if (at == start.size() || printed[at - start.size() - 1] == '\n') {
            rests.emplace_back(printed.substr(at, printed.find('\n', at) - at));
        }
    }
    return rests;
}

// The tests in the order in which the run started them.
std::vector<std::string> RunOrder(std::string_view printed) {
    return LinesAfter(printed, "[ RUN      ] ");
}

struct Report {
    std::map<std::string, std::string> verdicts;  // by full name
    int tests = -1, failures = -1, disabled = -1;
};

Report ReadXml(const QByteArray& text) {
    Report report;
    QXmlStreamReader xml(text);
    std::string test;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto attribute = [&](const char* name) { return xml.attributes().value(name).toString().toStdString(); };
        if (xml.name() == u"testsuites") {
            report.tests = std::stoi(attribute("tests"));
            report.failures = std::stoi(attribute("failures"));
            report.disabled = std::stoi(attribute("disabled"));
        } else if (xml.name() == u"testcase") {
            test = attribute("classname") + "." + attribute("name");
            report.verdicts[test] = attribute("status") == "notrun"    ? "disabled"
                                    : attribute("result") == "skipped" ? "skipped"
                                                                       : "passed";
        } else if (xml.name() == u"failure") {
            report.verdicts[test] = "failed";
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return report;
}

Report ReadJson(const QByteArray& text) {
    Report report;
    QJsonParseError error;
    const QJsonObject run = QJsonDocument::fromJson(text, &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    report.tests = run["tests"].toInt(-1);
    report.failures = run["failures"].toInt(-1);
    report.disabled = run["disabled"].toInt(-1);
    for (const QJsonValue suite : run["testsuites"].toArray()) {
        for (const QJsonValue test : suite["testsuite"].toArray()) {
            const std::string name = (test["classname"].toString() + "." + test["name"].toString()).toStdString();
            report.verdicts[name] = test["failures"].isArray()               ? "failed"
                                    : test["status"].toString() == "NOTRUN"  ? "disabled"
                                    : test["result"].toString() == "SKIPPED" ? "skipped"
                                                                             : "passed";
        }
    }
    return report;
}

TEST(ProcessPerTest, CountsATestOnlyWhenItsProcessReportsThatItRanAndPassed) {
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::vector<const char*> lines;
    } cases[] = {
        {{"--gtest_filter=Dummy.Passes:Other.*"},
         0,
         {"[==========] 3 tests from 2 test suites ran", "[  PASSED  ] 3 tests.\n"}},
        {{"--gtest_filter=Dummy.Passes:Dummy.Skips"},
         0,
         {"[  PASSED  ] 1 test.\n", "[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] Dummy.Skips\n"}},
        {{"--gtest_filter=Dummy.Passes:Dummy.Fails"},
         1,
         {"as it should", "[  PASSED  ] 1 test.\n", "listed below:\n[  FAILED  ] Dummy.Fails\n", " 1 FAILED TEST"}},
        {{"--gtest_filter=Dummy.Passes:Dummy.ExitsHalfway"},
         1,
         {"[  PASSED  ] 1 test.\n", "[  FAILED  ] Dummy.ExitsHalfway (exited with 0 before reporting)\n"}},
        {{"--gtest_filter=Dummy.Passes:Dummy.Dies"},
         1,
         {"[  PASSED  ] 1 test.\n", "[  FAILED  ] Dummy.Dies (crashed: Killed)\n"}},
        {{"--gtest_filter=Dummy.Passes:Dummy.DISABLED_*"},
         0,
         {"[ DISABLED ] Dummy.DISABLED_FailsWhenRun\n", "[==========] 1 test from 1 test suite ran",
          "[  PASSED  ] 1 test.\n", "  YOU HAVE 1 DISABLED TEST\n"}},
        {{"--gtest_filter=Dummy.Passes:Dummy.DISABLED_*", "--gtest_also_run_disabled_tests"},
         1,
         {"[==========] 2 tests from 1 test suite ran", "listed below:\n[  FAILED  ] Dummy.DISABLED_FailsWhenRun\n"}},
    };
    for (const auto& c : cases) {
        const Finished run = RunFixture(c.arguments);
        const std::string label = c.arguments.front() + "\n" + run.printed;
        EXPECT_EQ(run.exitCode, c.exitCode) << label;
        for (const char* line : c.lines) EXPECT_NE(run.printed.find(line), std::string::npos) << line << "\n" << label;
    }
    // Repeated, each iteration runs its tests and gives its own verdicts.
    const Finished repeated = RunFixture({"--gtest_filter=Other.*", "--gtest_repeat=2"});
    EXPECT_EQ(repeated.exitCode, 0);
    EXPECT_EQ(RunOrder(repeated.printed).size(), 4u) << repeated.printed;
    EXPECT_NE(repeated.printed.find("(iteration 2)"), std::string::npos) << repeated.printed;
}

TEST(ProcessPerTest, WritesOneReportOfTheWholeRun) {
    const TempFolder folder;
    const std::string folderPath = folder.Path().string();
    const struct {
        std::string flag;
        std::string file;  // that the report is to be found in
        Report (*read)(const QByteArray&);
    } cases[] = {
        {"xml:" + folderPath + "/run.xml", folderPath + "/run.xml", ReadXml},
        {"json:" + folderPath + "/run.json", folderPath + "/run.json", ReadJson},
        {"xml:" + folderPath + "/reports/", folderPath + "/reports/process_per_test_fixture.xml", ReadXml},
    };
    const std::map<std::string, std::string> expected = {
        {"Dummy.Passes", "passed"}, {"Dummy.Fails", "failed"},      {"Dummy.ExitsHalfway", "failed"},
        {"Dummy.Dies", "failed"},   {"Dummy.Skips", "skipped"},     {"Dummy.DISABLED_FailsWhenRun", "disabled"},
        {"Other.Passes", "passed"}, {"Other.AlsoPasses", "passed"},
    };
    for (const auto& c : cases) {
        const Finished run = RunFixture({"--gtest_filter=Dummy.*:Other.*", "--gtest_output=" + c.flag});
        EXPECT_EQ(run.exitCode, 1) << c.flag;
        QFile file(QString::fromStdString(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file << "\n" << run.printed;
        const Report report = c.read(file.readAll());
        EXPECT_EQ(report.verdicts, expected) << c.flag;
        EXPECT_EQ(report.tests, 8) << c.flag;
        EXPECT_EQ(report.failures, 3) << c.flag;
        EXPECT_EQ(report.disabled, 1) << c.flag;
    }
}

// Shuffled, the run starts its tests in the order that gtest gives them in one process with the same seed, for the seed
// given, one from the clock and those of repetitions after the last seed. Some suites run first by their names, and the
// tests that aren't chosen take their part of the shuffle.
TEST(ProcessPerTest, ShufflesAsGtestDoes) {
    const std::string chosen = "--gtest_filter=-Dummy.ExitsHalfway:Dummy.Dies";
    const auto bothWays = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {chosen, "--gtest_shuffle"});
        return std::pair(RunFixture(arguments), RunFixture(arguments, {"ORVENZO_TEST_IN_ITS_OWN_PROCESS=1"}));
    };
    constexpr std::string_view NOTE = "Note: Randomizing tests' orders with a seed of ";
    std::vector<std::vector<std::string>> runs;
    for (int seed = 1; seed <= 40; ++seed) {
        const auto [apart, inOne] = bothWays({"--gtest_random_seed=" + std::to_string(seed)});
        EXPECT_EQ(RunOrder(apart.printed), RunOrder(inOne.printed)) << "seed " << seed << "\n" << apart.printed;
        EXPECT_EQ(RunOrder(apart.printed).size(), 10u) << apart.printed;
        EXPECT_EQ(LinesAfter(apart.printed, NOTE), LinesAfter(inOne.printed, NOTE)) << apart.printed;
    }

    const auto [repeated, repeatedInOne] = bothWays({"--gtest_random_seed=99998", "--gtest_repeat=3"});
    EXPECT_EQ(RunOrder(repeated.printed), RunOrder(repeatedInOne.printed)) << repeated.printed;
    EXPECT_EQ(LinesAfter(repeated.printed, NOTE), (std::vector<std::string>{"99998 .", "99999 .", "1 ."}));

    const Finished byTheClock = RunFixture({chosen, "--gtest_shuffle"});
    const std::vector<std::string> notes = LinesAfter(byTheClock.printed, NOTE);
    ASSERT_EQ(notes.size(), 1u) << byTheClock.printed;
    const int seed = std::stoi(notes.front());
    EXPECT_GE(seed, 1);
    EXPECT_LE(seed, 99999);
    const Finished again = bothWays({"--gtest_random_seed=" + std::to_string(seed)}).second;
    EXPECT_EQ(RunOrder(byTheClock.printed), RunOrder(again.printed)) << byTheClock.printed;
}

// What a run printed, with each time in milliseconds as 0.
std::string WithoutTimes(std::string printed) {
    for (std::size_t at = 0; (at = printed.find('(', at)) != std::string::npos; ++at) {
        std::size_t end = at + 1;
        while (end < printed.size() && std::isdigit(static_cast<unsigned char>(printed[end]))) ++end;
        if (end > at + 1 && printed.compare(end, 3, " ms") == 0) printed.replace(at + 1, end - at - 1, "0");
    }
    return printed;
}

// Brief, the run prints what gtest prints of the same tests in one process: what fails, and the summary.
TEST(ProcessPerTest, PrintsBrieflyAsGtestDoes) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> variables;
    } cases[] = {
        {{"--gtest_filter=Dummy.Passes:Dummy.Fails:Dummy.Skips:Dummy.DISABLED_*:Other.*", "--gtest_brief=1"}, {}},
        {{"--gtest_filter=Dummy.Passes:Dummy.DISABLED_*:Other.*", "--gtest_brief", "--gtest_repeat=2"}, {}},
        {{"--gtest_filter=Dummy.*Fails*:Other.*", "--gtest_also_run_disabled_tests"}, {"GTEST_BRIEF=1"}},
    };
    for (const auto& c : cases) {
        const Finished apart = RunFixture(c.arguments, c.variables);
        // One of the runner's own processes runs all its tests itself.
        std::vector<std::string> together = c.variables;
        together.emplace_back("ORVENZO_TEST_IN_ITS_OWN_PROCESS=1");
        const Finished inOne = RunFixture(c.arguments, together);
        const std::string label = c.arguments.front() + "\n" + apart.printed;
        EXPECT_EQ(apart.exitCode, inOne.exitCode) << label;
        EXPECT_EQ(WithoutTimes(apart.printed), WithoutTimes(inOne.printed)) << label;
        EXPECT_NE(inOne.printed.find("[  PASSED  ] "), std::string::npos) << inOne.printed;
    }
}

// Gone, or dead and left to whoever took it over.
bool Ended(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return !stat || state == "Z";
}

// A run, also of one test that a pattern chooses, that is ended from outside ends its running test, and dies of the
// same signal, as ctest would see it. A test that outlasts the signal is killed, and one whose run is killed ends with
// it. The run leaves no folder behind, nor one that its test made; a run that is killed leaves the folder that it gave
// its test, with all that the test left.
TEST(ProcessPerTest, EndsTheRunningTestWhenItIsEnded) {
    const struct {
        int signal;
        bool ignored;  // by the test
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}, {SIGKILL, false}};
    for (const auto [signal, ignored] : cases) {
        const TempFolder folder;
        const TempFolder temporary;
        const std::filesystem::path pidFile = folder / "pid";
        const int output = open((folder / "printed").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(output, 0);
        std::vector<std::string> variables = {"PID_FILE=" + pidFile.string(), "TMPDIR=" + temporary.Path().string()};
        if (ignored) variables.emplace_back("IGNORES_SIGTERM=1");
        const pid_t runner = StartFixture({"--gtest_filter=Waits.*"}, variables, output);
        close(output);
        ASSERT_GT(runner, 0);

        pid_t test = 0;
        for (int tick = 0; tick < 6000 && test == 0; ++tick) {
            std::ifstream file(pidFile);
            const std::string told(std::istreambuf_iterator<char>(file), {});
            if (told.ends_with('\n')) {
                test = std::stoi(told);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        const std::string label = std::string(strsignal(signal)) + (ignored ? ", ignored" : "");
        ASSERT_GT(test, 0) << label;
        ASSERT_EQ(kill(runner, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(runner, &status, 0), runner);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << label << ": status " << status;

        // A killed run can't wait for its test, which then ends by itself.
        for (int tick = 0; tick < 500 && !Ended(test); ++tick)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(Ended(test)) << label << ": the test runs on";
        if (!Ended(test)) kill(test, SIGKILL);
        const auto left = std::distance(std::filesystem::directory_iterator(temporary.Path()), {});
        EXPECT_EQ(left, signal == SIGKILL ? 1 : 0) << label;
    }
}

// The tests' processes hold the pipe of their output only as that, so that a process which one of them starts with
// another output can't hold the run up. A run that dies of a closed output, as when it is piped into head, leaves no
// folder behind, nor one that a test left.
TEST(ProcessPerTest, LeavesTheTestsOnlyTheirOutput) {
    const TempFolder temporary;
    const std::string variable = "TMPDIR=" + temporary.Path().string();
    const Finished run = RunFixture({"--gtest_filter=Other.Passes:Output.*"}, {variable});
    EXPECT_EQ(run.exitCode, 0) << run.printed;
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));

    int pipe[2];
    ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
    close(pipe[0]);
    const pid_t runner = StartFixture({"--gtest_filter=Dummy.Dies:Other.*"}, {variable}, pipe[1]);
    close(pipe[1]);
    ASSERT_GT(runner, 0);
    int status = 0;
    ASSERT_EQ(waitpid(runner, &status, 0), runner);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "status " << status;
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
}

}  // namespace
