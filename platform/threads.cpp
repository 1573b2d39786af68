/*
 * Asks the Linux kernel directly, with a portable fallback for the count.
 */
#include "platform/threads.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

int ProcessorCount() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
    // hardware_concurrency may return 0 when it can't tell.
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

void SetLowestThreadPriority() {
    constexpr int NICEST = 19;
    // Given a thread id, Linux changes that thread alone.
    setpriority(PRIO_PROCESS, gettid(), NICEST);
}
