#include "platform/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "platform/files.h"
#include "tests/support/temp_folder.h"

namespace {

class Settings : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    const TempFolder folder;
    const std::filesystem::path file = folder / "zuvrak.ini";
};

// What can't be read as a settings file yields the defaults at once, and stays as it was.
TEST_F(Settings, AFileThatCantBeReadGivesTheDefaults) {
    const std::function<void()> spoilers[] = {
        [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
        [&] {
            ASSERT_TRUE(SaveFile(file, "[SETTINGS]\nArbitrarySize=1\n"));
            ASSERT_EQ(truncate(file.c_str(), off_t{8} << 30), 0);
        },
    };
    for (const auto& spoil : spoilers) {
        spoil();
        const struct stat before = [&] {
            struct stat status {};
            stat(file.c_str(), &status);
            return status;
        }();
        EXPECT_FALSE(ReadSetting("ArbitrarySize", false));
        EXPECT_TRUE(ReadSetting("AnimateZoom", true));
        WriteSetting("ShowGlitches", true);
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        std::filesystem::remove(file);
    }
}

// Names are read without regard to case, as they always were, and lines that the program doesn't know are kept.
TEST_F(Settings, ASwitchChangesItsOwnLineOnly) {
    ASSERT_TRUE(SaveFile(
        file, "; mine\r\n[Other]\r\nAnimateZoom=1\r\n[settings]\r\n animatezoom = 0 \r\nx=y\r\n\r\n[Last]\r\n"));
    EXPECT_FALSE(ReadSetting("AnimateZoom", true));
    EXPECT_TRUE(ReadSetting("ShowGlitches", true));
    WriteSetting("AnimateZoom", true);
    WriteSetting("ShowGlitches", false);
    EXPECT_EQ(
        ReadWholeFile(file),
        "; mine\r\n[Other]\r\nAnimateZoom=1\r\n[settings]\r\nAnimateZoom=1\nx=y\r\nShowGlitches=0\n\r\n[Last]\r\n");
    EXPECT_TRUE(ReadSetting("AnimateZoom", false));
    EXPECT_FALSE(ReadSetting("ShowGlitches", true));

    std::filesystem::remove(file);
    WriteSetting("ArbitrarySize", true);
    EXPECT_EQ(ReadWholeFile(file), "[SETTINGS]\nArbitrarySize=1\n");
}

}  // namespace
