#include "tests/support/process_per_test.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/support/test_report.h"

namespace {

constexpr char IN_ITS_OWN_PROCESS[] = "ORVENZO_TEST_IN_ITS_OWN_PROCESS";
// The process that runs each test in its own, as its tests are told it.
constexpr char RUNNER[] = "ORVENZO_TEST_RUNNER";

// The signals that end a run from outside: ctest's, a terminal's and a closed session's.
constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// The process of the test that runs now, or 0. A signal that ends the run ends it too.
std::atomic<pid_t> g_runningTest{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read by a signal handler");
// The temporary folder of that test's process, or null. It goes with its process, however that ends.
std::atomic<const char*> g_runningTestFolder{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read by a signal handler");

// Removes this entry of the folder open as `parent`, and all that it holds; false if something of it is left. Only
// calls that a signal handler may make: an entry is first taken for a file, and read as a folder if it is one.
bool RemoveWhole(int parent, const char* name) {
    if (unlinkat(parent, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR) return false;
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    // Each pass reads the folder from its start, as its entries change under the reading.
    for (bool removed = true; removed;) {
        removed = false;
        lseek(folder, 0, SEEK_SET);
        alignas(dirent64) char entries[4096];
        for (ssize_t got = 0; (got = getdents64(folder, entries, sizeof entries)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                at += entry->d_reclen;
                const std::string_view entryName = entry->d_name;
                if (entryName != "." && entryName != ".." && RemoveWhole(folder, entry->d_name)) removed = true;
            }
        }
    }
    close(folder);
    return unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

sigset_t EndingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : ENDING_SIGNALS) sigaddset(&signals, signal);
    return signals;
}

// Ends the running test by the same signal, or kills it if it outlasts that, and then ends this process by the signal,
// so that whoever started the run sees the death it asked for. Only calls that a signal handler may make.
void EndWithTheRunningTest(int signal) {
    if (const pid_t test = g_runningTest.load(); test > 0) {
        kill(test, signal);
        constexpr timespec TICK{0, 10'000'000};
        bool ended = false;
        for (int tick = 0; tick < 300 && !(ended = waitpid(test, nullptr, WNOHANG) != 0); ++tick) {
            nanosleep(&TICK, nullptr);
        }
        if (!ended) {
            kill(test, SIGKILL);
            waitpid(test, nullptr, 0);
        }
    }
    if (const char* folder = g_runningTestFolder.load()) RemoveWhole(AT_FDCWD, folder);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signal, &byDefault, nullptr);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signal);
    sigprocmask(SIG_UNBLOCK, &self, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// A test's process ends when its run does, however the run ends: a run that is killed can't end it. The processes
// that the test starts are its own.
void EndWithTheRunner() {
    const char* runner = std::getenv(RUNNER);
    if (!runner) return;
    const pid_t parent = std::atoi(runner);
    unsetenv(RUNNER);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The run may have ended before this process could ask.
    if (getppid() != parent) raise(SIGKILL);
}

// A signal that the run was started to ignore stays ignored, by the run and by its tests.
void EndTheRunningTestWithTheRun() {
    for (const int signal : ENDING_SIGNALS) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction ending {};
        ending.sa_handler = EndWithTheRunningTest;
        sigfillset(&ending.sa_mask);
        sigaction(signal, &ending, nullptr);
    }
}

// A gtest flag as the command line or else the environment gives it. A flag that is only true or false may stand
// bare, which gives "".
std::optional<std::string> Flag(int argc, char** argv, std::string_view name, bool mayStandBare = false) {
    std::string variable = "GTEST_";
    for (const char letter : name) variable += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    std::optional<std::string> value;
    if (const char* fromEnvironment = std::getenv(variable.c_str())) value = fromEnvironment;
    const std::string bare = "--gtest_" + std::string(name);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(bare + "=")) value = argument.substr(bare.size() + 1);
        if (mayStandBare && argument == bare) value = "";
    }
    return value;
}

bool BoolFlag(int argc, char** argv, std::string_view name) {
    const std::optional<std::string> value = Flag(argc, argv, name, true);
    return value && !(value->starts_with('0') || value->starts_with('f') || value->starts_with('F'));
}

// A filter without patterns names one test; ctest runs each test so.
bool ChoosesOneTest(int argc, char** argv) {
    const std::optional<std::string> filter = Flag(argc, argv, "filter");
    return filter && !filter->empty() && filter->find_first_of("*?:-") == std::string::npos;
}

// Negative for ever.
int Repetitions(int argc, char** argv) {
    const std::optional<std::string> repeat = Flag(argc, argv, "repeat");
    return repeat ? std::atoi(repeat->c_str()) : 1;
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

// A seed in [1, 99999] from the flag's value, as gtest takes it: 0 asks for one from the clock.
int RandomSeed(int argc, char** argv) {
    const std::optional<std::string> flag = Flag(argc, argv, "random_seed");
    auto seed = static_cast<unsigned>(flag ? std::atoi(flag->c_str()) : 0);
    if (seed == 0) {
        seed = static_cast<unsigned>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    }
    return static_cast<int>((seed - 1U) % 99999U) + 1;
}

int NextRandomSeed(int seed) {
    return seed == 99999 ? 1 : seed + 1;
}

// Where --gtest_output asks for the report of the whole run, and in what format; nothing if it asks for none.
struct WantedReport {
    ReportFormat format;
    std::filesystem::path path;
};

std::optional<WantedReport> Wanted(int argc, char** argv) {
    const std::optional<std::string> output = Flag(argc, argv, "output");
    if (!output || output->empty()) return std::nullopt;
    const std::size_t colon = output->find(':');
    const std::string format = output->substr(0, colon);
    if (format != "xml" && format != "json") {
        std::fprintf(stderr, "WARNING: unrecognized output format \"%s\" ignored.\n", format.c_str());
        return std::nullopt;
    }
    WantedReport wanted{format == "xml" ? ReportFormat::Xml : ReportFormat::Json, "test_detail." + format};
    if (colon == std::string::npos) return wanted;
    const std::string path = output->substr(colon + 1);
    if (!path.ends_with('/')) {
        wanted.path = path;
        return wanted;
    }
    // A folder: a file named after the program that isn't there yet.
    const std::string program = std::filesystem::path(argv[0]).filename();
    wanted.path = std::filesystem::path(path) / (program + "." + format);
    for (int number = 1; std::filesystem::exists(wanted.path); ++number) {
        std::string name = program;
        name.append("_").append(std::to_string(number)).append(".").append(format);
        wanted.path = std::filesystem::path(path) / name;
    }
    return wanted;
}

struct Outcome {
    std::optional<int> status;  // as waitpid gives it; nothing if it could not be started
    std::string printed;
};

// A test's report, in a file in memory that the test's process opens by the name of its descriptor: a run that ends
// however it may leaves no file of it behind.
class ReportInMemory {
public:
    ReportInMemory() : m_descriptor(memfd_create("report", MFD_CLOEXEC)) {
        if (m_descriptor < 0) throw std::system_error(errno, std::generic_category(), "memfd_create");
    }
    ReportInMemory(const ReportInMemory&) = delete;
    ReportInMemory& operator=(const ReportInMemory&) = delete;
    ~ReportInMemory() { close(m_descriptor); }

    // The descriptor, to be handed on to the test's process.
    int Descriptor() const { return m_descriptor; }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_descriptor); }

    std::string Text() const {
        std::string text;
        char buffer[4096];
        for (ssize_t got = 0;
             (got = pread(m_descriptor, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

private:
    int m_descriptor;
};

// With the ending signals held back, once no process uses it.
void RemoveTheRunningTestFolder() {
    const char* folder = g_runningTestFolder.exchange(nullptr);
    if (!RemoveWhole(AT_FDCWD, folder)) {
        std::fprintf(stderr, "The temporary folder %s could not be removed: %s\n", folder, std::strerror(errno));
    }
}

// Pointers to these texts, ended by a null one, as a program is started with them.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// This process's environment, with TMPDIR naming this folder.
std::vector<std::string> EnvironmentWithTemporaryFolder(const std::string& folder) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (!std::string_view(*variable).starts_with("TMPDIR=")) variables.emplace_back(*variable);
    }
    variables.push_back("TMPDIR=" + folder);
    return variables;
}

// Runs this program with these arguments besides its own, and collects what it prints. The test's process gets the
// descriptor of its report, if one is given, and its output; nothing else of this process's is left open in it. It
// keeps its temporary files in a folder of its own, which is removed whole once it has ended, as a test that dies can't
// remove what it made.
Outcome RunSelf(int argc, char** argv, const std::vector<std::string>& extra, const ReportInMemory* report = nullptr) {
    std::vector<std::string> arguments(argv, argv + argc);
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const std::vector<char*> pointers = Pointers(arguments);

    Outcome outcome;
    std::error_code noTemporary;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(noTemporary);
    std::string folder = (temporary / "orvenzo-test-process-XXXXXX").string();
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) return outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    // Onto itself, a descriptor stays open across the start of the program.
    if (report) posix_spawn_file_actions_adddup2(&actions, report->Descriptor(), report->Descriptor());
    // The ending signals wait until the folder and the child are known, which starts with the signals as they were.
    const sigset_t ending = EndingSignals();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ending, &before);
    int spawned = -1;
    pid_t child = 0;
    if (!noTemporary && mkdtemp(folder.data())) {
        g_runningTestFolder = folder.c_str();
        std::vector<std::string> variables = EnvironmentWithTemporaryFolder(folder);
        const std::vector<char*> environment = Pointers(variables);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setsigmask(&attributes, &before);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        spawned = posix_spawn(&child, "/proc/self/exe", &actions, &attributes, pointers.data(), environment.data());
        posix_spawnattr_destroy(&attributes);
        if (spawned == 0) g_runningTest = child;
        if (spawned != 0) RemoveTheRunningTestFolder();
    } else {
        const std::string why = noTemporary ? noTemporary.message() : std::strerror(errno);
        outcome.printed = "No temporary folder " + folder + " could be made: " + why + "\n";
    }
    posix_spawn_file_actions_destroy(&actions);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    close(pipe[1]);

    char buffer[4096];
    for (ssize_t got = 0; (got = read(pipe[0], buffer, sizeof buffer)) > 0;) outcome.printed.append(buffer, got);
    close(pipe[0]);
    if (spawned != 0) return outcome;
    // Until it is reaped its process id can't be another's; from then on no signal may be sent to it.
    siginfo_t ended;
    while (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    sigprocmask(SIG_BLOCK, &ending, &before);
    int status = 0;
    if (waitpid(child, &status, 0) == child) outcome.status = status;
    g_runningTest = 0;
    RemoveTheRunningTestFolder();
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return outcome;
}

// What a test run prints of its one test, without the banners around it; everything if it didn't get that far.
std::string_view OwnLines(std::string_view printed, bool brief) {
    if (brief) {
        // Brief, gtest prints no banner before the test, and only the summary after it.
        const std::size_t summary = printed.rfind("[==========] ");
        const bool atLineStart = summary == 0 || (summary != std::string_view::npos && printed[summary - 1] == '\n');
        return atLineStart ? printed.substr(0, summary) : printed;
    }
    const std::size_t start = printed.find("[ RUN      ]");
    if (start == std::string_view::npos) return printed;
    for (const char* result : {"\n[       OK ]", "\n[  FAILED  ]", "\n[  SKIPPED ]"}) {
        const std::size_t found = printed.find(result, start);
        if (found != std::string_view::npos) return printed.substr(start, printed.find('\n', found + 1) + 1 - start);
    }
    return printed.substr(start);
}

struct Suite {
    std::string name;
    std::vector<std::string> tests;  // full names, in the order of the listing
};

// The suites in what --gtest_list_tests prints with these arguments besides the program's own: "Suite." lines, each
// followed by its indented test names, each perhaps with a comment on its parameter. Nothing if the program could not
// list them.
std::optional<std::vector<Suite>> Listed(int argc, char** argv, std::vector<std::string> extra = {}) {
    // An empty output flag keeps the listing out of the report that the run is to write.
    extra.insert(extra.begin(), {"--gtest_list_tests", "--gtest_output="});
    const Outcome listed = RunSelf(argc, argv, extra);
    if (listed.status != 0) return std::nullopt;
    std::vector<Suite> suites;
    std::string_view rest = listed.printed;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
        line = line.substr(0, line.find("  #"));
        if (line.starts_with("  ") && !suites.empty()) {
            suites.back().tests.push_back(suites.back().name + "." + std::string(line.substr(2)));
        } else if (line.ends_with('.')) {
            suites.push_back({std::string(line.substr(0, line.size() - 1)), {}});
        }
    }
    return suites;
}

std::vector<std::string> Flattened(const std::vector<Suite>& suites) {
    std::vector<std::string> tests;
    for (const Suite& suite : suites) tests.insert(tests.end(), suite.tests.begin(), suite.tests.end());
    return tests;
}

// The generator that gtest shuffles with, a linear congruence modulo 2^31 with the constants of the C library's rand.
class GtestRandom {
public:
    explicit GtestRandom(int seed) : m_state(static_cast<std::uint32_t>(seed)) {}

    // In [0, range).
    std::uint32_t Next(std::uint32_t range) {
        m_state = static_cast<std::uint32_t>((1103515245ULL * m_state + 12345U) % (1ULL << 31));
        return m_state % range;
    }

    // Fisher and Yates from the last item down, as gtest draws.
    template <class Item>
    void Shuffle(std::span<Item> items) {
        for (std::size_t width = items.size(); width >= 2; --width) {
            std::swap(items[Next(static_cast<std::uint32_t>(width))], items[width - 1]);
        }
    }

private:
    std::uint32_t m_state;
};

// Death tests by their suite's name, which gtest runs before all others and lists first.
bool OfDeathTests(const Suite& suite) {
    return suite.name.ends_with("DeathTest") || suite.name.find("DeathTest/") != std::string::npos;
}

// The chosen tests in the order that gtest runs them with this seed in one process: it shuffles the suites of death
// tests among themselves, then the other suites, then the tests of each suite, suite by suite as they are listed. Every
// test that the program has takes its draws, chosen or not, so the order comes from the listing of all of them.
std::vector<std::string> Shuffled(std::vector<Suite> all, const std::vector<std::string>& chosen, int seed) {
    GtestRandom random(seed);
    const auto others = std::find_if_not(all.begin(), all.end(), OfDeathTests);
    std::vector<std::size_t> order(all.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto deaths = static_cast<std::size_t>(others - all.begin());
    random.Shuffle(std::span(order).first(deaths));
    random.Shuffle(std::span(order).subspan(deaths));
    for (Suite& suite : all) random.Shuffle(std::span(suite.tests));

    const std::set<std::string> wanted(chosen.begin(), chosen.end());
    std::vector<std::string> tests;
    for (const std::size_t suite : order) {
        for (std::string& test : all[suite].tests) {
            if (wanted.contains(test)) tests.push_back(std::move(test));
        }
    }
    return tests;
}

struct Verdict {
    ReportedTest test;
    std::string why;  // of a failure that the test's own report doesn't show
};

// A test passed only if its process reported that it ran this very test and passed, and then exited with 0.
Verdict Judge(const std::string& test, const Outcome& outcome, const std::optional<std::string>& report,
              ReportFormat format) {
    const auto failed = [&](const std::string& why) {
        const std::size_t dot = test.find('.');
        return Verdict{FailedWithoutReport(format, test.substr(0, dot), test.substr(dot + 1), why), why};
    };
    if (!outcome.status) return failed("could not be started");
    if (WIFSIGNALED(*outcome.status)) return failed(std::string("crashed: ") + strsignal(WTERMSIG(*outcome.status)));
    const int code = WEXITSTATUS(*outcome.status);
    const std::string exited = "exited with " + std::to_string(code);
    const auto tests = report ? ReadReport(format, *report) : std::nullopt;
    if (!tests) return failed(exited + " before reporting");
    if (tests->empty()) return failed(exited + " and ran no test");
    const ReportedTest& own = tests->front();
    if (tests->size() > 1) return failed(exited + " and ran " + std::to_string(tests->size()) + " tests");
    if (own.suite + "." + own.name != test) return failed(exited + " and ran " + own.suite + "." + own.name);
    if (code != 0 && own.result != ReportedTest::Result::Failed) return failed(exited + " after the test");
    return {own, {}};
}

std::string Count(std::size_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// As gtest words it, brief or not.
void PrintSummary(const std::vector<Verdict>& verdicts, std::chrono::steady_clock::duration took, bool brief) {
    using Result = ReportedTest::Result;
    std::set<std::string> suites;
    std::vector<const Verdict*> skipped;
    std::vector<const Verdict*> failed;
    std::size_t ran = 0, passed = 0, disabled = 0;
    for (const Verdict& verdict : verdicts) {
        const Result result = verdict.test.result;
        if (result == Result::Disabled) {
            ++disabled;
            continue;
        }
        ++ran;
        suites.insert(verdict.test.suite);
        if (result == Result::Passed) ++passed;
        if (result == Result::Skipped) skipped.push_back(&verdict);
        if (result == Result::Failed) failed.push_back(&verdict);
    }
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    std::printf("[==========] %s from %s ran%s. (%lld ms total)\n", Count(ran, "test").c_str(),
                Count(suites.size(), "test suite").c_str(), brief ? "" : ", each in a process of its own",
                static_cast<long long>(milliseconds));
    std::printf("[  PASSED  ] %s.\n", Count(passed, "test").c_str());
    if (brief) {
        if (!skipped.empty()) std::printf("[  SKIPPED ] %s.\n", Count(skipped.size(), "test").c_str());
    } else {
        if (!skipped.empty()) std::printf("[  SKIPPED ] %s, listed below:\n", Count(skipped.size(), "test").c_str());
        for (const Verdict* verdict : skipped) {
            std::printf("[  SKIPPED ] %s.%s\n", verdict->test.suite.c_str(), verdict->test.name.c_str());
        }
        if (!failed.empty()) std::printf("[  FAILED  ] %s, listed below:\n", Count(failed.size(), "test").c_str());
        for (const Verdict* verdict : failed) {
            std::printf("[  FAILED  ] %s.%s", verdict->test.suite.c_str(), verdict->test.name.c_str());
            std::printf(verdict->why.empty() ? "\n" : " (%s)\n", verdict->why.c_str());
        }
        if (!failed.empty()) std::printf("\n%2zu FAILED %s\n", failed.size(), failed.size() == 1 ? "TEST" : "TESTS");
    }
    if (disabled > 0) {
        if (failed.empty()) std::printf("\n");
        std::printf("  YOU HAVE %zu DISABLED %s\n\n", disabled, disabled == 1 ? "TEST" : "TESTS");
    }
    std::fflush(stdout);
}

bool WriteReport(const WantedReport& wanted, const std::vector<Verdict>& verdicts, const RunFacts& run) {
    std::vector<ReportedTest> tests;
    tests.reserve(verdicts.size());
    for (const Verdict& verdict : verdicts) tests.push_back(verdict.test);
    std::error_code ignored;
    if (wanted.path.has_parent_path()) std::filesystem::create_directories(wanted.path.parent_path(), ignored);
    std::ofstream file(wanted.path, std::ios::binary | std::ios::trunc);
    file << WholeRunReport(wanted.format, tests, run);
    file.close();
    if (file) return true;
    std::printf("[  FAILED  ] The report could not be written to %s: %s\n", wanted.path.c_str(), std::strerror(errno));
    std::fflush(stdout);
    return false;
}

struct Run {
    int argc;
    char** argv;
    std::optional<WantedReport> wanted;
    ReportFormat format;  // of the reports that the tests' processes write
    std::optional<int> randomSeed;
    bool brief;  // only failures and the summary are printed
};

// Each test once, in this order, with the verdicts as gtest words them. False if one has failed.
bool RunEach(const Run& run, const std::vector<std::string>& tests) {
    const auto started = std::chrono::steady_clock::now();
    RunFacts facts{std::chrono::system_clock::now(), 0, run.randomSeed};
    const char* extension = run.format == ReportFormat::Xml ? "xml" : "json";
    std::vector<Verdict> verdicts;
    for (const std::string& test : tests) {
        const ReportInMemory report;
        std::vector<std::string> extra = {"--gtest_filter=" + test, "--gtest_repeat=1",
                                          "--gtest_output=" + std::string(extension) + ":" + report.Path()};
        if (run.randomSeed) extra.push_back("--gtest_random_seed=" + std::to_string(*run.randomSeed));
        const Outcome outcome = RunSelf(run.argc, run.argv, extra, &report);
        Verdict verdict = Judge(test, outcome, report.Text(), run.format);

        // Alone in its process a disabled test has no suite that runs, so gtest's line for it is left to this one;
        // brief, gtest prints none.
        const bool disabled = verdict.test.result == ReportedTest::Result::Disabled;
        const std::string own = !disabled   ? std::string(OwnLines(outcome.printed, run.brief))
                                : run.brief ? ""
                                            : "[ DISABLED ] " + test + "\n";
        std::fwrite(own.data(), 1, own.size(), stdout);
        if (!verdict.why.empty()) {
            if (!own.empty() && !own.ends_with('\n')) std::printf("\n");
            std::printf("[  FAILED  ] %s (%s)\n", test.c_str(), verdict.why.c_str());
        }
        std::fflush(stdout);
        verdicts.push_back(std::move(verdict));
    }
    const auto took = std::chrono::steady_clock::now() - started;
    PrintSummary(verdicts, took, run.brief);

    bool passed = true;
    for (const Verdict& verdict : verdicts) passed = passed && verdict.test.result != ReportedTest::Result::Failed;
    if (run.wanted) {
        facts.seconds = std::chrono::duration<double>(took).count();
        passed = WriteReport(*run.wanted, verdicts, facts) && passed;
    }
    return passed;
}

}  // namespace

std::optional<int> RunEachTestInItsOwnProcess(int argc, char** argv) {
    const int repetitions = Repetitions(argc, argv);
    if (std::getenv(IN_ITS_OWN_PROCESS)) {
        EndWithTheRunner();
        return std::nullopt;
    }
    if (OnlyLists(argc, argv)) return std::nullopt;
    if (repetitions == 1 && ChoosesOneTest(argc, argv)) return std::nullopt;
    setenv(IN_ITS_OWN_PROCESS, "1", 1);
    setenv(RUNNER, std::to_string(getpid()).c_str(), 1);
    EndTheRunningTestWithTheRun();

    const auto failedToList = [&] {
        std::fprintf(stderr, "The tests could not be listed: %s --gtest_list_tests failed\n", argv[0]);
        return 1;
    };
    const std::optional<std::vector<Suite>> chosen = Listed(argc, argv);
    if (!chosen) return failedToList();
    const std::vector<std::string> tests = Flattened(*chosen);
    if (tests.empty()) return std::nullopt;
    try {
        const std::optional<WantedReport> wanted = Wanted(argc, argv);
        const ReportFormat format = wanted ? wanted->format : ReportFormat::Xml;
        const bool shuffle = BoolFlag(argc, argv, "shuffle");
        const std::optional<std::vector<Suite>> all = shuffle ? Listed(argc, argv, {"--gtest_filter=*"}) : chosen;
        if (!all) return failedToList();
        const std::optional<int> seed = shuffle ? std::optional(RandomSeed(argc, argv)) : std::nullopt;
        Run run{argc, argv, wanted, format, seed, BoolFlag(argc, argv, "brief")};
        bool passed = true;
        for (int i = 0; repetitions < 0 || i < repetitions; ++i) {
            if (repetitions != 1 && !run.brief) std::printf("\nRepeating all tests (iteration %d) . . .\n\n", i + 1);
            if (run.randomSeed && !run.brief) {
                std::printf("Note: Randomizing tests' orders with a seed of %d .\n", *run.randomSeed);
            }
            passed = RunEach(run, run.randomSeed ? Shuffled(*all, tests, *run.randomSeed) : tests) && passed;
            if (run.randomSeed) run.randomSeed = NextRandomSeed(*run.randomSeed);
        }
        return passed ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The tests could not be run each in a process of its own: %s\n", error.what());
        return 1;
    }
}
