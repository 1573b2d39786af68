#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

// A figure of this process's status in bytes, such as "VmData:" or "VmHWM:"; nothing if the system doesn't tell it.
inline std::optional<std::uint64_t> OwnStatusBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::uint64_t kibibytes = 0;
    for (std::string name; status >> name;) {
        if (name == field && status >> kibibytes) return kibibytes * 1024;
    }
    return std::nullopt;
}

// Lets this process map only `spareBytes` more of writable memory than it has now. Meant for a child process.
inline bool LimitDataTo(std::uint64_t spareBytes) {
    const std::optional<std::uint64_t> data = OwnStatusBytes("VmData:");
    if (!data) return false;
    const rlimit limit{.rlim_cur = *data + spareBytes, .rlim_max = RLIM_INFINITY};
    return setrlimit(RLIMIT_DATA, &limit) == 0;
}
