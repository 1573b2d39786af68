#include "platform/memory.h"

#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t UNLIMITED = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t KIBIBYTE = 1024;

// The window's thread has the first; the threads of renders share both.
constexpr int ALLOCATOR_ARENAS = 2;

std::uint64_t Left(std::uint64_t limit, std::uint64_t used) {
    return limit > used ? limit - used : 0;
}

// These files are small, and the system makes them anew at each read.
std::string TextOf(const fs::path& file) {
    std::ifstream stream(file);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The number at the start of the text, after blanks; "max" is none.
std::optional<std::uint64_t> LeadingNumber(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    if (text.starts_with("max")) return UNLIMITED;
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return number;
}

// The number after `name` on the first line that starts with it, as in "VmSize:  1234 kB" or "inactive_file 4096".
std::optional<std::uint64_t> FieldIn(std::string_view text, std::string_view name) {
    for (std::size_t start = 0; start < text.size();) {
        const std::string_view line = text.substr(start, text.find('\n', start) - start);
        if (line.starts_with(name)) return LeadingNumber(line.substr(name.size()));
        start += line.size() + 1;
    }
    return std::nullopt;
}

std::uint64_t MachineMemory(const fs::path& proc) {
    const std::string meminfo = TextOf(proc / "meminfo");
    const auto available = FieldIn(meminfo, "MemAvailable:");
    const auto swap = FieldIn(meminfo, "SwapFree:");
    if (!available && !swap) return UNLIMITED;
    return (available.value_or(0) + swap.value_or(0)) * KIBIBYTE;
}

// The address space and the data that this process may still take; a limit counts all it has mapped, used or not.
std::uint64_t ProcessLimits(const fs::path& self) {
    const std::string limits = TextOf(self / "limits");
    const std::string status = TextOf(self / "status");
    std::uint64_t left = UNLIMITED;
    const struct {
        std::string_view limit, usage;
    } kinds[] = {{"Max address space", "VmSize:"}, {"Max data size", "VmData:"}};
    for (const auto& kind : kinds) {
        // The soft limit comes first, and reads as none when it is "unlimited".
        const auto limit = FieldIn(limits, kind.limit);
        if (limit) left = std::min(left, Left(*limit, FieldIn(status, kind.usage).value_or(0) * KIBIBYTE));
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

// The mount table writes a space, a tab, a newline or a backslash in a path as a backslash and three octal digits.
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

// The cgroups that may hold limits on memory: every hierarchy of version 2, and those of version 1 with that
// controller.
std::vector<CgroupMount> MemoryMounts(const fs::path& self) {
    std::vector<CgroupMount> mounts;
    const std::string mountinfo = TextOf(self / "mountinfo");
    for (const std::string_view line : Split(mountinfo, '\n')) {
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
std::optional<fs::path> OwnCgroup(std::string_view cgroups, CgroupVersion version) {
    for (const std::string_view line : Split(cgroups, '\n')) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const bool matches = version == CgroupVersion::Two ? line.starts_with("0::") : Lists(controllers, "memory");
        if (matches) return fs::path(line.substr(second + 1));
    }
    return std::nullopt;
}

// Lowers `left` to what one cgroup still allows. File pages that were read and not used again are given back before
// the system kills. A limit above `left` may still lower it, by what the cgroup already holds.
void LowerToCgroup(std::uint64_t& left, const fs::path& folder, CgroupVersion version) {
    const bool two = version == CgroupVersion::Two;
    const auto take = [&](const char* limitFile, const char* usageFile) {
        const auto limit = LeadingNumber(TextOf(folder / limitFile));
        if (!limit || *limit == UNLIMITED) return;
        const auto usage = LeadingNumber(TextOf(folder / usageFile));
        const auto reclaimable =
            FieldIn(TextOf(folder / "memory.stat"), two ? "inactive_file " : "total_inactive_file ");
        if (usage) left = std::min(left, Left(*limit, Left(*usage, reclaimable.value_or(0))));
    };
    if (two) {
        take("memory.max", "memory.current");
    } else {
        take("memory.limit_in_bytes", "memory.usage_in_bytes");
        take("memory.memsw.limit_in_bytes", "memory.memsw.usage_in_bytes");
    }
}

// Lowers `left` to the least that the cgroup of this process or any cgroup above it still allows.
void LowerToCgroups(std::uint64_t& left, const fs::path& root, const fs::path& self) {
    const std::string cgroups = TextOf(self / "cgroup");
    for (const CgroupMount& mount : MemoryMounts(self)) {
        const std::optional<fs::path> own = OwnCgroup(cgroups, mount.version);
        if (!own) continue;
        // A cgroup outside what the mount shows, as from another namespace, can't be read through it.
        const fs::path inside = own->lexically_relative(mount.root);
        if (inside.empty() || std::ranges::count(inside, "..") > 0) continue;
        fs::path folder = root / mount.point.relative_path();
        LowerToCgroup(left, folder, mount.version);
        for (const fs::path& name : inside) {
            if (name == "." || name.empty()) continue;
            folder /= name;
            LowerToCgroup(left, folder, mount.version);
        }
    }
}

}  // namespace

std::uint64_t AvailableMemoryIn(const fs::path& root) {
    const fs::path proc = root / "proc";
    std::uint64_t left = std::min(MachineMemory(proc), ProcessLimits(proc / "self"));
    LowerToCgroups(left, root, proc / "self");
    return left;
}

std::uint64_t AvailableMemory() {
    return AvailableMemoryIn("/");
}

void BoundAllocatorArenas() {
    mallopt(M_ARENA_MAX, ALLOCATOR_ARENAS);
}
