#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/xprec_binding.h"
#include "platform/library.h"

namespace {

const std::filesystem::path FLAWED = FLAWED_FOLDER;

TEST(XprecBinding, FindsTheLibraryBesideTheProgram) {
    ASSERT_EQ(g_xprecStatus, XprecStatus::Loaded);
    const LDArray slots = AllocateSlots(2);
    g_xprecBinding.AssignInt(&slots[0], 3);
    g_xprecBinding.AssignDouble(&slots[1], 4);
    EXPECT_EQ(g_xprecBinding.SquareAdd(&slots[0], &slots[1]), 25);
    EXPECT_THROW(AllocateSlots(-1), std::bad_alloc);
}

TEST(XprecBinding, TellsWhatIsWrongWithALibrary) {
    const struct {
        const char* file;
        XprecStatus expected;
        bool exportsLookedUp;
    } cases[] = {
        {"libabsent.so", XprecStatus::Missing, false},       {"libno_version.so", XprecStatus::Outdated, false},
        {"libold_version.so", XprecStatus::Outdated, false}, {"libmissing_exports.so", XprecStatus::Outdated, true},
        {"libwide_slots.so", XprecStatus::Missing, true},    {"libno_slot_size.so", XprecStatus::Missing, false},
    };
    for (const auto& c : cases) {
        const XprecBinding binding(FLAWED / c.file);
        EXPECT_EQ(binding.status, c.expected) << c.file;
        EXPECT_EQ(binding.SizeOfLD != nullptr, c.exportsLookedUp) << c.file;
    }
}

// The loader reads its path when a process starts, so each search runs in a new one.
void ExpectSearch(const std::string& libraryPath, bool found) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("LD_LIBRARY_PATH", libraryPath.c_str(), 1);
    const auto search = [] {
        std::filesystem::current_path(FLAWED);
        std::_Exit(Library::Find("libno_version.so").has_value());
    };
    EXPECT_EXIT(search(), testing::ExitedWithCode(found), "") << libraryPath;
}

TEST(XprecBinding, SearchesTheLibraryPathButNeverTheWorkingDirectory) {
    ExpectSearch(FLAWED, true);
    ExpectSearch(":" FLAWED_FOLDER, true);
    ExpectSearch("/nowhere:", false);
}

}  // namespace
