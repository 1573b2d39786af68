#include "tests/support/process_per_test.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char IN_ITS_OWN_PROCESS[] = "ORVENZO_TEST_IN_ITS_OWN_PROCESS";

// A gtest flag as the command line or else the environment gives it.
const char* Flag(int argc, char** argv, std::string_view name) {
    std::string variable = "GTEST_";
    for (const char letter : name) variable += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const char* value = std::getenv(variable.c_str());
    const std::string prefix = "--gtest_" + std::string(name) + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with(prefix)) value = argv[i] + prefix.size();
    }
    return value;
}

// A filter without patterns names one test; ctest runs each test so.
bool ChoosesOneTest(int argc, char** argv) {
    const char* filter = Flag(argc, argv, "filter");
    return filter && *filter && std::strpbrk(filter, "*?:-") == nullptr;
}

// Negative for ever.
int Repetitions(int argc, char** argv) {
    const char* repeat = Flag(argc, argv, "repeat");
    return repeat ? std::atoi(repeat) : 1;
}

bool OnlyLists(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--gtest_list_tests") || argument == "--help" || argument == "-h" ||
            argument.starts_with("--gtest_internal_")) {
            return true;
        }
    }
    return false;
}

struct Outcome {
    std::optional<int> status;  // as waitpid gives it; nothing if it could not be started
    std::string printed;
};

// Runs this program with these arguments besides its own, and collects what it prints.
Outcome RunSelf(int argc, char** argv, const std::vector<std::string>& extra) {
    std::vector<std::string> arguments(argv, argv + argc);
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    Outcome outcome;
    int pipe[2];
    if (::pipe(pipe) != 0) return outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);

    char buffer[4096];
    for (ssize_t got = 0; (got = read(pipe[0], buffer, sizeof buffer)) > 0;) outcome.printed.append(buffer, got);
    close(pipe[0]);
    int status = 0;
    if (spawned == 0 && waitpid(child, &status, 0) == child) outcome.status = status;
    return outcome;
}

// What a test run prints of its one test, without the banners around it; everything if it didn't get that far.
std::string_view OwnLines(std::string_view printed) {
    const std::size_t start = printed.find("[ RUN      ]");
    if (start == std::string_view::npos) return printed;
    for (const char* result : {"\n[       OK ]", "\n[  FAILED  ]", "\n[  SKIPPED ]"}) {
        const std::size_t found = printed.find(result, start);
        if (found != std::string_view::npos) return printed.substr(start, printed.find('\n', found + 1) + 1 - start);
    }
    return printed.substr(start);
}

// The full names in what --gtest_list_tests prints: "Suite." lines, each followed by its indented test names, each
// perhaps with a comment on its parameter.
std::vector<std::string> ChosenTests(int argc, char** argv) {
    const Outcome listed = RunSelf(argc, argv, {"--gtest_list_tests"});
    if (listed.status != 0) return {};
    std::vector<std::string> names;
    std::string suite;
    std::string_view rest = listed.printed;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
        line = line.substr(0, line.find("  #"));
        if (line.starts_with("  ")) {
            names.push_back(suite + std::string(line.substr(2)));
        } else if (line.ends_with('.')) {
            suite = line;
        }
    }
    return names;
}

std::string Failure(const Outcome& outcome) {
    if (!outcome.status) return "could not be started";
    if (WIFSIGNALED(*outcome.status)) return std::string("crashed: ") + strsignal(WTERMSIG(*outcome.status));
    return "failed";
}

// Each test once, with the verdicts as gtest words them. False if one has failed.
bool RunEach(int argc, char** argv, const std::vector<std::string>& tests) {
    std::vector<std::string> skipped;
    std::vector<std::string> failed;
    for (const std::string& test : tests) {
        const Outcome outcome = RunSelf(argc, argv, {"--gtest_filter=" + test, "--gtest_repeat=1"});
        const std::string_view own = OwnLines(outcome.printed);
        std::fwrite(own.data(), 1, own.size(), stdout);
        std::fflush(stdout);
        if (outcome.status != 0) {
            failed.push_back(test + " (" + Failure(outcome) + ")");
        } else if (own.find("\n[  SKIPPED ] ") != std::string_view::npos) {
            skipped.push_back(test);
        }
    }

    std::printf("[==========] %zu tests ran, each in a process of its own.\n", tests.size());
    std::printf("[  PASSED  ] %zu tests.\n", tests.size() - failed.size() - skipped.size());
    if (!skipped.empty()) std::printf("[  SKIPPED ] %zu tests, listed below:\n", skipped.size());
    for (const std::string& test : skipped) std::printf("[  SKIPPED ] %s\n", test.c_str());
    if (!failed.empty()) std::printf("[  FAILED  ] %zu tests, listed below:\n", failed.size());
    for (const std::string& test : failed) std::printf("[  FAILED  ] %s\n", test.c_str());
    std::fflush(stdout);
    return failed.empty();
}

}  // namespace

std::optional<int> RunEachTestInItsOwnProcess(int argc, char** argv) {
    const int repetitions = Repetitions(argc, argv);
    if (std::getenv(IN_ITS_OWN_PROCESS) || OnlyLists(argc, argv)) return std::nullopt;
    if (repetitions == 1 && ChoosesOneTest(argc, argv)) return std::nullopt;
    setenv(IN_ITS_OWN_PROCESS, "1", 1);

    const std::vector<std::string> tests = ChosenTests(argc, argv);
    if (tests.empty() || (tests.size() == 1 && repetitions == 1)) return std::nullopt;
    bool passed = true;
    for (int i = 0; repetitions < 0 || i < repetitions; ++i) {
        if (repetitions != 1) std::printf("\nRepeating all tests (iteration %d) . . .\n\n", i + 1);
        passed = RunEach(argc, argv, tests) && passed;
    }
    return passed ? 0 : 1;
}
