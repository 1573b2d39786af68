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
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_folder.h"

// The runner that gives each chosen test a process of its own, driven through a program of tests whose verdicts are
// known, and its reports read by Qt's own readers.

namespace {

struct Finished {
    int exitCode = -1;
    std::string printed;
};

// Runs the fixture with these arguments in an environment that sets none of gtest's flags.
Finished RunFixture(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), FIXTURE_PROGRAM);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable = *entry;
        if (!variable.starts_with("GTEST_") && !variable.starts_with("ORVENZO_TEST_")) environment.push_back(*entry);
    }
    environment.push_back(nullptr);

    Finished finished;
    int pipe[2];
    if (::pipe(pipe) != 0) return finished;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);
    char buffer[4096];
    for (ssize_t got = 0; (got = read(pipe[0], buffer, sizeof buffer)) > 0;) finished.printed.append(buffer, got);
    close(pipe[0]);
    int status = 0;
    if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        finished.exitCode = WEXITSTATUS(status);
    return finished;
}

// The tests in the order in which the run started them.
std::vector<std::string> RunOrder(std::string_view printed) {
    std::vector<std::string> order;
    constexpr std::string_view RUN = "[ RUN      ] ";
    for (std::size_t at = 0; (at = printed.find(RUN, at)) != std::string_view::npos;) {
        at += RUN.size();
        order.emplace_back(printed.substr(at, printed.find('\n', at) - at));
    }
    return order;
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

TEST(ProcessPerTest, ShufflesByTheSeedThatItPrints) {
    const std::vector<std::string> listed = RunOrder(RunFixture({"--gtest_filter=Dummy.*:Other.*"}).printed);
    const std::set<std::string> all(listed.begin(), listed.end());
    ASSERT_EQ(all.size(), 7u);

    const Finished shuffled = RunFixture({"--gtest_filter=Dummy.*:Other.*", "--gtest_shuffle"});
    constexpr std::string_view NOTE = "Note: Randomizing tests' orders with a seed of ";
    const std::size_t note = shuffled.printed.find(NOTE);
    ASSERT_NE(note, std::string::npos) << shuffled.printed;
    const int seed = std::stoi(shuffled.printed.substr(note + NOTE.size()));
    EXPECT_GE(seed, 1);
    EXPECT_LE(seed, 99999);
    const std::vector<std::string> order = RunOrder(shuffled.printed);
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), all);
    EXPECT_EQ(order.size(), all.size());

    // The printed seed gives the same order again, and some seed an order other than the listed one.
    const std::string seedFlag = "--gtest_random_seed=" + std::to_string(seed);
    EXPECT_EQ(RunOrder(RunFixture({"--gtest_filter=Dummy.*:Other.*", "--gtest_shuffle", seedFlag}).printed), order);
    bool reordered = false;
    for (int other = 1; other <= 5 && !reordered; ++other) {
        const Finished run = RunFixture(
            {"--gtest_filter=Dummy.*:Other.*", "--gtest_shuffle", "--gtest_random_seed=" + std::to_string(other)});
        reordered = RunOrder(run.printed) != listed;
    }
    EXPECT_TRUE(reordered);

    // Each repetition takes the next seed, as gtest's own do.
    const Finished repeated =
        RunFixture({"--gtest_filter=Other.*", "--gtest_shuffle", "--gtest_random_seed=99999", "--gtest_repeat=2"});
    EXPECT_NE(repeated.printed.find(std::string(NOTE) + "99999 ."), std::string::npos) << repeated.printed;
    EXPECT_NE(repeated.printed.find(std::string(NOTE) + "1 ."), std::string::npos) << repeated.printed;
}

}  // namespace
