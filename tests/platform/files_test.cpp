#include "platform/files.h"

#include <gtest/gtest.h>

#include "tests/support/full_disk.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveFile, ReplacesTheFileBehindALinkAndKeepsItsPermissions) {
    const TempFolder folder;
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    ASSERT_TRUE(SaveFile(folder / "vüe.zvr", "old"));
    fs::permissions(folder / "vüe.zvr", ownerOnly);
    fs::create_symlink("vüe.zvr", folder / "link");

    ASSERT_TRUE(SaveFile(folder / "link", "new"));
    EXPECT_EQ(ReadWholeFile(folder / "vüe.zvr"), "new");
    EXPECT_EQ(fs::status(folder / "vüe.zvr").permissions(), ownerOnly);
}

TEST(SaveFile, FailureLeavesTheEarlierFileAndNothingElse) {
    const TempFolder folder;
    ASSERT_TRUE(SaveFile(folder / "file", "earlier"));
    {
        const FullDisk fullDisk(10);
        EXPECT_FALSE(SaveFile(folder / "file", "fails only when the buffer is flushed"));
        EXPECT_FALSE(SaveFile(folder / "file", std::string(100'000, 'x')));
    }
    EXPECT_FALSE(SaveFile(folder / "file", [](std::FILE*) { return false; }));
    EXPECT_FALSE(SaveFile(folder / "missing" / "file", "text"));
    EXPECT_FALSE(SaveFile(folder.Path(), "text"));

    EXPECT_EQ(ReadWholeFile(folder / "file"), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

TEST(SaveFile, AKillHalfwayLeavesTheEarlierFile) {
    const TempFolder folder;
    ASSERT_TRUE(SaveFile(folder / "file", "earlier"));
    const auto dieWriting = [](std::FILE* file) {
        std::fputs("half", file);
        std::fflush(file);
        return std::raise(SIGKILL) == 0;
    };
    EXPECT_EXIT(std::exit(SaveFile(folder / "file", dieWriting)), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadWholeFile(folder / "file"), "earlier");

    ASSERT_TRUE(SaveFile(folder / "file", "later"));
    EXPECT_EQ(ReadWholeFile(folder / "file"), "later");
}

}  // namespace
