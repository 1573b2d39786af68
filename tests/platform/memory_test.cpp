/*
 * Checks how much memory the program believes it can still use, and that freed memory doesn't pile
 * up in the allocator. For the first, small trees of made-up proc and cgroup files stand in for
 * the system: each case lays its files over a common machine and AvailableMemoryIn reads them
 * below a temporary root. A further test calls AvailableMemory on the real system under a data
 * limit, in a child process so that the limit doesn't reach the other tests. The last one runs
 * rounds of short-lived threads and looks at the allocator's own count.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/data_limit.h"
#include "tests/support/temp_folder.h"

namespace {

using Files = std::map<std::string, std::string>;

// Being 64 bits wide, it keeps products such as 12 * 1024 * MIB from overflowing an int.
constexpr std::uint64_t MIB = 1 << 20;

// A machine with 8 GiB free and 1 GiB of swap, whose process has mapped 1 GiB, 512 MiB of it data.
const Files MACHINE = {
    {"proc/meminfo",
     "MemTotal:       16777216 kB\nMemFree:  1 kB\nMemAvailable:    8388608 kB\nSwapFree: 1048576 kB\n"},
    {"proc/self/status", "Name:\tzuvrak\nVmPeak:\t 2097152 kB\nVmSize:\t 1048576 kB\nVmData:\t  524288 kB\n"},
    {"proc/self/limits",
     "Limit                     Soft Limit           Hard Limit           Units     \n"
     "Max data size             unlimited            unlimited            bytes     \n"
     "Max address space         unlimited            unlimited            bytes     \n"},
};

// In a mountinfo line the fourth field is the part of the cgroup tree that is mounted and the
// fifth is where it appears. The file system type follows the lone dash.
const std::string V2_MOUNT = "30 25 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
// The optional shared field makes the number of fields before the dash vary, so the type can't be
// found by counting from the start. The last field names the controller, which tells this mount
// from the cpu one.
const std::string V1_MOUNT = "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime shared:9 - cgroup cgroup rw,memory\n";
const std::string V1_CPU = "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n";

// Gives bytes in decimal without a line end, fractions included: 1.5 becomes 1610612736. A part of
// a byte is cut off.
std::string Gib(double gibibytes) {
    return std::to_string(static_cast<std::uint64_t>(gibibytes * 1024 * MIB));
}

// Files that already exist are overwritten whole. Names must be relative, because joining a path
// that starts with a slash would drop the root and write to the real system.
void Write(const std::filesystem::path& root, const Files& files) {
    for (const auto& [name, content] : files) {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(root / name) << content;
    }
}

// The answer is the smallest room left by any of the sources. The machine offers 8 GiB available
// plus 1 GiB of swap, so 9 GiB is the result wherever no cgroup or limit is tighter.
TEST(AvailableMemory, TakesTheLeastOfTheMachineTheCgroupsAndTheLimits) {
    const struct {
        const char* what;
        // Replaces or adds to the machine's files. Where a cgroup lies below others, each level
        // counts by its own limit and usage: with 454 MiB used, an outer limit of 1024 MiB leaves
        // 570 and an inner one of 600 leaves 146, so 146 is expected.
        Files files;
        // Inactive file pages are taken off the usage: a limit of 3 GiB with 1 GiB used, 256 MiB
        // of it inactive, leaves 2304 MiB. In the version 1 case, memory and swap leave 3 - (1.25
        // - 0.25) = 2 GiB, less than the 3.25 GiB of memory alone. Process limits count what is
        // already mapped: 2.5 GiB of address space less 1 GiB leaves 1536 MiB. Usage above the
        // limit gives 0, not a wrapped-around number.
        std::uint64_t expectedMib;
    } cases[] = {
        {"the machine alone", {}, 9 * 1024},
        {"no memory controller in the cgroups",
         {{"proc/self/mountinfo", V2_MOUNT + V1_CPU}, {"proc/self/cgroup", "1:cpu:/job\n0::/job\n"}},
         9 * 1024},
        {"its own cgroup, less its file pages that were not used again",
         {{"proc/self/mountinfo", V2_MOUNT},
          {"proc/self/cgroup", "0::/app/run\n"},
          {"sys/fs/cgroup/memory.current", "99999999999\n"},  // the root has no limit
          {"sys/fs/cgroup/app/memory.max", "max\n"},
          {"sys/fs/cgroup/app/memory.current", Gib(1)},
          {"sys/fs/cgroup/app/run/memory.max", Gib(3)},
          {"sys/fs/cgroup/app/run/memory.current", Gib(1)},
          {"sys/fs/cgroup/app/run/memory.stat", "anon 1\nactive_file 1073741824\ninactive_file 268435456\n"}},
         2 * 1024 + 256},
        {"a cgroup above it",
         {{"proc/self/mountinfo", V2_MOUNT},
          {"proc/self/cgroup", "0::/app/run\n"},
          {"sys/fs/cgroup/app/memory.max", Gib(2)},
          {"sys/fs/cgroup/app/memory.current", Gib(1.5)},
          {"sys/fs/cgroup/app/run/memory.max", "max\n"},
          {"sys/fs/cgroup/app/run/memory.current", Gib(1.4)}},
         512},
        {"a cgroup inside it whose limit leaves more, but whose usage leaves less",
         {{"proc/self/mountinfo", V2_MOUNT},
          {"proc/self/cgroup", "0::/app/run\n"},
          {"sys/fs/cgroup/app/memory.max", Gib(1)},
          {"sys/fs/cgroup/app/memory.current", std::to_string(454 * MIB)},
          {"sys/fs/cgroup/app/run/memory.max", std::to_string(600 * MIB)},
          {"sys/fs/cgroup/app/run/memory.current", std::to_string(454 * MIB)}},
         146},
        {"a limit above the machine's free memory, nearly filled",
         {{"proc/self/mountinfo", V2_MOUNT},
          {"proc/self/cgroup", "0::/app\n"},
          {"sys/fs/cgroup/app/memory.max", Gib(12)},
          {"sys/fs/cgroup/app/memory.current", Gib(11.5)}},
         512},
        {"a container that sees only its own part of the tree",
         {{"proc/self/mountinfo", "30 25 0:26 /outer/box /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n"},
          {"proc/self/cgroup", "0::/outer/box/inner\n"},
          {"sys/fs/cgroup/memory.max", Gib(1)},
          {"sys/fs/cgroup/memory.current", Gib(0.75)},
          {"sys/fs/cgroup/inner/memory.max", Gib(4)},
          {"sys/fs/cgroup/inner/memory.current", Gib(0.5)}},
         256},
        {"a cgroup that the mount doesn't show",
         {{"proc/self/mountinfo", "30 25 0:26 /other /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n"},
          {"proc/self/cgroup", "0::/mine\n"},
          {"sys/fs/cgroup/memory.max", Gib(1)},
          {"sys/fs/cgroup/memory.current", "0"}},
         9 * 1024},
        {"more used than the limit",
         {{"proc/self/mountinfo", V2_MOUNT},
          {"proc/self/cgroup", "0::/\n"},
          {"sys/fs/cgroup/memory.max", Gib(1)},
          {"sys/fs/cgroup/memory.current", Gib(2)}},
         0},
        {"version 1 beside a version 2 without the controller, memory and swap together the tighter",
         {{"proc/self/mountinfo", V1_CPU + V1_MOUNT + V2_MOUNT},
          {"proc/self/cgroup", "4:memory:/job\n1:cpu:/\n0::/\n"},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
          {"sys/fs/cgroup/memory/memory.usage_in_bytes", Gib(5)},
          {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", Gib(4)},
          {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", Gib(1)},
          {"sys/fs/cgroup/memory/job/memory.memsw.limit_in_bytes", Gib(3)},
          {"sys/fs/cgroup/memory/job/memory.memsw.usage_in_bytes", Gib(1.25)},
          {"sys/fs/cgroup/memory/job/memory.stat", "inactive_file 1\ntotal_inactive_file 268435456\n"}},
         2 * 1024},
        {"version 1 mounted with other controllers, at a point with a space",
         {{"proc/self/mountinfo", "40 36 0:36 / /sys/fs/my\\040cgroup rw - cgroup cgroup rw,cpu,memory\n"},
          {"proc/self/cgroup", "4:cpu,memory:/\n"},
          {"sys/fs/my cgroup/memory.limit_in_bytes", Gib(1)},
          {"sys/fs/my cgroup/memory.usage_in_bytes", "0"}},
         1024},
        {"the address space",
         {{"proc/self/limits",
           "Max data size  unlimited  unlimited  bytes\nMax address space  " + Gib(2.5) + "  " + Gib(3) + "  bytes\n"}},
         1536},
        {"the data",
         {{"proc/self/limits", "Max data size  " + Gib(0.75) + "  unlimited  bytes\nMax address space  " + Gib(8) +
                                   "  unlimited  bytes\n"}},
         256},
    };
    for (const auto& c : cases) {
        const TempFolder root;
        Write(root.Path(), MACHINE);
        // Must come after the machine's files, so that a case's own limits file replaces the
        // unlimited one.
        Write(root.Path(), c.files);
        EXPECT_EQ(AvailableMemoryIn(root.Path()), c.expectedMib * MIB) << c.what;
    }
}

// Read from the system itself: a limit set here shows at once.
TEST(AvailableMemory, FollowsTheLimitsOfThisProcess) {
    const auto limited = [] {
        // Exit code 2 means that the limit couldn't be set, 1 that the answer was out of range.
        if (!LimitDataTo(256 * MIB)) std::_Exit(2);
        const std::uint64_t available = AvailableMemory();
        // The data that the process already has counts against the limit, so the answer may fall
        // short of 256 MiB, but by less than 64.
        std::_Exit(available <= 256 * MIB && available > 192 * MIB ? 0 : 1);
    };
    EXPECT_EXIT(limited(), testing::ExitedWithCode(0), "");
}

// Threads that come and go, as those of renders and recolourings do, each freeing blocks of megabytes.
TEST(AllocatorArenas, ThreadsThatComeAndGoLeaveLittleFreedMemoryBehind) {
    constexpr int THREADS = 16;
    // Called before the first thread starts, since threads can be given arenas of their own as
    // soon as they allocate.
    BoundAllocatorArenas();
    for (int round = 0; round < 10; ++round) {
        // The threads are joined when the vector goes at the end of each round, so every round
        // starts with new threads after the earlier ones have freed their blocks.
        std::vector<std::jthread> threads;
        threads.reserve(THREADS);
        for (int thread = 0; thread < THREADS; ++thread) {
            threads.emplace_back([] {
                std::vector<std::unique_ptr<char[]>> blocks;
                // Each thread holds 9 MiB at its peak, so the 16 of a round can have up to 144 MiB
                // at once.
                for (const std::size_t size : {1 * MIB, 3 * MIB, 5 * MIB})
                    blocks.push_back(std::make_unique<char[]>(size));
            });
        }
    }
    // fordblks counts the bytes that are freed but still kept by the allocator. Less than a
    // quarter of one round's peak may remain after all ten.
    EXPECT_LT(mallinfo2().fordblks, 32 * MIB);
}

}  // namespace
