#include "platform/child_trial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>

namespace {

constexpr char PASSED = 'y';

[[noreturn]] void RunTrial(const std::function<bool()>& trial, int verdict) {
    // A crash is one of the answers, and no reason to write the image of the whole program to the disk.
    prctl(PR_SET_DUMPABLE, 0);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);

    bool passed = false;
    try {
        passed = trial();
    } catch (...) {
        // Thrown on, it would go on to run the rest of the program in the copy.
    }
    if (passed) (void)!write(verdict, &PASSED, 1);
    // Nothing of the program's own end: its buffers and files are those of the parent.
    _exit(0);
}

// Whether the child wrote that it passed before the deadline. The pipe ends without a word when the child ends in
// any other way.
bool AwaitVerdict(int verdict, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{.fd = verdict, .events = POLLIN, .revents = 0};
        const int count = poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        char word = 0;
        return read(verdict, &word, 1) == 1 && word == PASSED;
    }
}

void Reap(pid_t child) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool PassesInChild(const std::function<bool()>& trial, std::chrono::milliseconds limit) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    const auto [verdictIn, verdictOut] = pipeEnds;

    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        close(verdictIn);
        // A hung trial would run on after its parent has ended, by whatever signal. A parent that ended before the
        // child asked has handed it to another already.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(0);
        RunTrial(trial, verdictOut);
    }
    close(verdictOut);

    bool passed = false;
    if (child > 0) {
        passed = AwaitVerdict(verdictIn, limit);
        // A child that passed is ending by itself; any other may still hang.
        if (!passed) kill(child, SIGKILL);
        Reap(child);
    }
    close(verdictIn);
    return passed;
}
