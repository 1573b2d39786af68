#include "platform/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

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

// Names are read without regard to case, as they always were, and lines that the program doesn't know are kept. The
// lines written end as the file's first line does, and a byte-order mark that some editors write stays before it.
TEST_F(Settings, ASwitchChangesItsOwnLineOnly) {
    const struct {
        const char* before;
        bool animateZoom;  // as read, with the default on
        const char* after;
    } cases[] = {
        {"; mine\r\n[Other]\r\nAnimateZoom=1\r\n[settings]\r\n animatezoom = 0 \r\nx=y\r\n\r\n[Last]\r\n", false,
         "; mine\r\n[Other]\r\nAnimateZoom=1\r\n"
         "[settings]\r\nAnimateZoom=1\r\nx=y\r\nShowGlitches=0\r\n\r\n[Last]\r\n"},
        {"; mine\n[Other]\nAnimateZoom=1\n[settings]\n animatezoom = 0 \nx=y\n\n[Last]\n", false,
         "; mine\n[Other]\nAnimateZoom=1\n[settings]\nAnimateZoom=1\nx=y\nShowGlitches=0\n\n[Last]\n"},
        {"; mine\r\nAnimateZoom=0\nx=y", true,
         "; mine\r\nAnimateZoom=0\nx=y\r\n[SETTINGS]\r\nAnimateZoom=1\r\nShowGlitches=0\r\n"},
        {"\xEF\xBB\xBF[Settings]\r\nAnimateZoom=0\r\n", false,
         "\xEF\xBB\xBF[Settings]\r\nAnimateZoom=1\r\nShowGlitches=0\r\n"},
        {"\xEF\xBB\xBF", true, "\xEF\xBB\xBF[SETTINGS]\nAnimateZoom=1\nShowGlitches=0\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveFile(file, c.before));
        EXPECT_EQ(ReadSetting("AnimateZoom", true), c.animateZoom) << c.before;
        EXPECT_TRUE(ReadSetting("ShowGlitches", true)) << c.before;
        WriteSetting("AnimateZoom", true);
        WriteSetting("ShowGlitches", false);
        EXPECT_EQ(ReadWholeFile(file), std::string(c.after)) << c.before;
        EXPECT_TRUE(ReadSetting("AnimateZoom", false)) << c.before;
        EXPECT_FALSE(ReadSetting("ShowGlitches", true)) << c.before;
    }

    std::filesystem::remove(file);
    WriteSetting("ArbitrarySize", true);
    EXPECT_EQ(ReadWholeFile(file), "[SETTINGS]\nArbitrarySize=1\n");
}

// A value is the number that its text starts with, however many digits it has; 0 or no number at all is off.
TEST_F(Settings, AnyNumberButZeroIsOn) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {
        {"1", true},
        {"-5", true},
        {"+7", true},
        {"2abc", true},
        {"4294967296", true},
        {"99999999999999999999", true},
        {"-99999999999999999999", true},
        {"+99999999999999999999 ; big", true},
        {"0", false},
        {"000000000000000000000000", false},
        {"0x1", false},
        {"", false},
        {"on", false},
        {"-", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveFile(file, std::string("[SETTINGS]\nAnimateZoom=") + c.value + "\n"));
        EXPECT_EQ(ReadSetting("AnimateZoom", !c.on), c.on) << c.value;
    }
}

}  // namespace
