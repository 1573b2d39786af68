#include "platform/memory.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t UNLIMITED = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t KIBIBYTE = 1024;

std::uint64_t Left(std::uint64_t limit, std::uint64_t used) {
    return limit > used ? limit - used : 0;
}

// A file that holds one number, as the cgroup files do; "max" is none.
std::optional<std::uint64_t> NumberIn(const fs::path& file) {
    std::ifstream stream(file);
    std::string word;
    if (!(stream >> word)) return std::nullopt;
    if (word == "max") return UNLIMITED;
    std::uint64_t number = 0;
    if (!(std::istringstream(word) >> number)) return std::nullopt;
    return number;
}

// The number after `name` on the first line that starts with it, as in "VmSize:  1234 kB" or "inactive_file 4096".
std::optional<std::uint64_t> FieldIn(const fs::path& file, std::string_view name) {
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);) {
        if (!line.starts_with(name)) continue;
        std::uint64_t number = 0;
        if (std::istringstream(line.substr(name.size())) >> number) return number;
        return std::nullopt;
    }
    return std::nullopt;
}

std::uint64_t MachineMemory(const fs::path& proc) {
    const auto available = FieldIn(proc / "meminfo", "MemAvailable:");
    const auto swap = FieldIn(proc / "meminfo", "SwapFree:");
    if (!available && !swap) return UNLIMITED;
    return (available.value_or(0) + swap.value_or(0)) * KIBIBYTE;
}

// The soft limit of /proc/self/limits, as in "Max address space   unlimited   unlimited   bytes".
std::uint64_t SoftLimit(const fs::path& limits, std::string_view name) {
    std::ifstream stream(limits);
    for (std::string line; std::getline(stream, line);) {
        if (!line.starts_with(name)) continue;
        std::uint64_t soft = 0;
        return std::istringstream(line.substr(name.size())) >> soft ? soft : UNLIMITED;
    }
    return UNLIMITED;
}

// The address space and the data that this process may still take; a limit counts all it has mapped, used or not.
std::uint64_t ProcessLimits(const fs::path& self) {
    std::uint64_t left = UNLIMITED;
    const struct {
        std::string_view limit, usage;
    } kinds[] = {{"Max address space", "VmSize:"}, {"Max data size", "VmData:"}};
    for (const auto& kind : kinds) {
        const std::uint64_t limit = SoftLimit(self / "limits", kind.limit);
        if (limit != UNLIMITED)
            left = std::min(left, Left(limit, FieldIn(self / "status", kind.usage).value_or(0) * KIBIBYTE));
    }
    return left;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool Lists(std::string_view list, std::string_view item) {
    return std::ranges::count(Split(list, ','), item) > 0;
}

// Mount points write a space, a tab, a newline and a backslash as three octal digits.
std::string Unescaped(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            plain += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

enum class CgroupVersion { One, Two };

struct CgroupMount {
    CgroupVersion version;
    fs::path root;   // the cgroup that the mount shows at its top
    fs::path point;  // where it is mounted
};

// The mounts of the memory controller: of version 2, where it is listed, and of version 1.
std::vector<CgroupMount> MemoryMounts(const fs::path& self) {
    std::vector<CgroupMount> mounts;
    std::ifstream mountinfo(self / "mountinfo");
    for (std::string line; std::getline(mountinfo, line);) {
        // id parent device root point options [optional fields] - type source super-options
        const std::vector<std::string_view> fields = Split(line, ' ');
        const auto dash = std::ranges::find(fields, "-");
        if (fields.size() < 5 || fields.end() - dash < 4) continue;
        const std::string_view type = dash[1];
        const std::string_view options = dash[3];
        if (type == "cgroup2") {
            mounts.push_back({CgroupVersion::Two, Unescaped(fields[3]), Unescaped(fields[4])});
        } else if (type == "cgroup" && Lists(options, "memory")) {
            mounts.push_back({CgroupVersion::One, Unescaped(fields[3]), Unescaped(fields[4])});
        }
    }
    return mounts;
}

// The cgroup of this process in that version's hierarchy, from lines "0::/path" and "4:memory:/path".
std::optional<fs::path> OwnCgroup(const fs::path& self, CgroupVersion version) {
    std::ifstream cgroups(self / "cgroup");
    for (std::string line; std::getline(cgroups, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
        const bool matches = version == CgroupVersion::Two ? line.starts_with("0::") : Lists(controllers, "memory");
        if (matches) return fs::path(line.substr(second + 1));
    }
    return std::nullopt;
}

// What one cgroup still allows. File pages that were read and not used again are given back before the system kills.
std::uint64_t CgroupLeft(const fs::path& folder, CgroupVersion version) {
    std::uint64_t left = UNLIMITED;
    const auto take = [&](const char* limitFile, const char* usageFile, std::uint64_t reclaimable) {
        const auto limit = NumberIn(folder / limitFile);
        const auto usage = NumberIn(folder / usageFile);
        if (limit && usage && *limit != UNLIMITED) left = std::min(left, Left(*limit, Left(*usage, reclaimable)));
    };
    if (version == CgroupVersion::Two) {
        take("memory.max", "memory.current", FieldIn(folder / "memory.stat", "inactive_file ").value_or(0));
    } else {
        const std::uint64_t reclaimable = FieldIn(folder / "memory.stat", "total_inactive_file ").value_or(0);
        take("memory.limit_in_bytes", "memory.usage_in_bytes", reclaimable);
        take("memory.memsw.limit_in_bytes", "memory.memsw.usage_in_bytes", reclaimable);
    }
    return left;
}

// The least that the cgroup of this process or any cgroup above it still allows.
std::uint64_t CgroupMemory(const fs::path& root, const fs::path& self) {
    std::uint64_t left = UNLIMITED;
    for (const CgroupMount& mount : MemoryMounts(self)) {
        const std::optional<fs::path> own = OwnCgroup(self, mount.version);
        if (!own) continue;
        // A cgroup outside what the mount shows, as from another namespace, can't be read through it.
        const fs::path inside = own->lexically_relative(mount.root);
        if (inside.empty() || std::ranges::count(inside, "..") > 0) continue;
        fs::path folder = root / mount.point.relative_path();
        left = std::min(left, CgroupLeft(folder, mount.version));
        for (const fs::path& name : inside) {
            if (name == "." || name.empty()) continue;
            folder /= name;
            left = std::min(left, CgroupLeft(folder, mount.version));
        }
    }
    return left;
}

}  // namespace

std::uint64_t AvailableMemoryIn(const fs::path& root) {
    const fs::path proc = root / "proc";
    return std::min({MachineMemory(proc), CgroupMemory(root, proc / "self"), ProcessLimits(proc / "self")});
}

std::uint64_t AvailableMemory() {
    return AvailableMemoryIn("/");
}
