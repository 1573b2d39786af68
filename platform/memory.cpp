#include "platform/memory.h"

#include <fstream>
#include <limits>
#include <string>

std::uint64_t AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::uint64_t total = 0;
    std::uint64_t kibibytes = 0;
    for (std::string name, unit; meminfo >> name >> kibibytes && std::getline(meminfo, unit);) {
        if (name == "MemAvailable:" || name == "SwapFree:") total += kibibytes * 1024;
    }
    return total ? total : std::numeric_limits<std::uint64_t>::max();
}
