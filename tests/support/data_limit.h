#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <string>

// Lets this process map only `spareBytes` more of writable memory than it has now. Meant for a child process.
inline bool LimitDataTo(std::uint64_t spareBytes) {
    std::ifstream status("/proc/self/status");
    std::uint64_t kibibytes = 0;
    for (std::string name; status >> name;) {
        if (name == "VmData:" && status >> kibibytes) {
            const rlimit limit{.rlim_cur = kibibytes * 1024 + spareBytes, .rlim_max = RLIM_INFINITY};
            return setrlimit(RLIMIT_DATA, &limit) == 0;
        }
    }
    return false;
}
