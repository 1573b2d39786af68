// The parts of a zoom-out sequence that need no window: its folder, its zooms and its composite pictures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/support/temp_folder.h"
#include "ui/sequence/composite_frames.h"
#include "ui/sequence/frame_zooms.h"
#include "ui/sequence/sequence_folder.h"

// The folder's own name looks like a frame and is full of wildcard characters, which must be taken
// literally. Numbers are compared as numbers, so 100000 comes before 99999, and 99999999999 is
// left out, being too large for a 32-bit int. Neither the subfolder nor 00003.zvb counts as a
// frame, so 3 is the first free number.
TEST(SequenceFolder, FramesAreKnownByTheirNamesAloneAndOrderedByNumber) {
    const TempFolder temp;
    const auto folder = temp / "7_[a]*?.zvb";
    std::filesystem::create_directories(folder / "00003_folder.zvb");
    for (const char* name : {"00001_1.00e012.zvb", "00002_5.3.zvb", "00002_5.3.jpg", "99999_2.zvb", "100000_0.0.zvb",
                             "recovery.zvb", "my_map.zvb", "00003.zvb", "99999999999_1.zvb"}) {
        ASSERT_TRUE(SaveFile(folder / name, ""));
    }

    std::vector<std::string> found;
    for (const FrameFile& frame : ListFrames(folder))
        found.push_back(std::to_string(frame.number) + " " + frame.zoomText);
    EXPECT_THAT(found, testing::ElementsAre("100000 0.0", "99999 2", "2 5.3", "1 1.00e012"));
    EXPECT_EQ(FirstFreeFrameNumber(folder), 3);
    // A wildcard works in the file name, where *_*.jpg finds 00002_5.3.jpg. It does not work in
    // the folder part, or the last check would find the recovery map.
    EXPECT_TRUE(FileExists(folder / "*_*.jpg"));
    EXPECT_FALSE(FileExists(folder / "00001_*.jpg"));
    EXPECT_FALSE(FileExists(temp / "*" / "recovery.zvb"));
}

TEST(FrameZooms, TheZoomSizeIsTheWholeNumberThatFitsEveryName) {
    // Names have few digits, and these are cut: 16 / 4^3 is 0.25 but reads 0.2. A size therefore
    // has to reproduce the names from the more exact deepest zoom: 1.009E20 / 128 gives 7.88E17 as
    // named, while 127 would give 7.94E17.
    const struct {
        const char* deepest;
        std::vector<const char*> names;  // from frame 1 on; empty for a missing frame
        std::optional<int> size;
    } cases[] = {
        {"1.00000000000E5000", {"1.00e5000"}, 2},
        {"1.00000000000E5000", {"1.00e5000", "2.50e4999", "", "1.56e4998"}, 4},
        {"16", {"1.6e001", "4", "1", "0.2", "0.0"}, 4},
        {"9.00000000000E20", {"9.00e020", "2.99e020", "9.99e019"}, 3},
        // The two names' ratio is 127.
        {"1.00900000000E20", {"1.00e020", "7.88e017"}, 128},
        {"1.00000000000E20", {"1.00e020", "1.00e017"}, 1000},
        // Each of these rounds to 2.
        {"1.00000000000E20", {"1.00e020", "6.66e019"}, {}},
        {"2.00000000000E20", {"2.00e020", "9.99e019", "4.99e019", "2.49e019", "1.24e019", "6.22e018"}, {}},
        // A skew animation, another location's file, and two sequences in one folder.
        {"1.00000000000E20", {"1.00e020", "1.00e020"}, {}},
        {"1.00000000000E21", {"1.00e020"}, {}},
        {"8", {"8", "4", "8", "4"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<FrameFile> frames;
        for (int number = 1; const std::string name : c.names) {
            // Put in front, so that the highest number comes first, as in ListFrames. A missing
            // frame still uses up its number.
            if (!name.empty()) frames.insert(frames.begin(), FrameFile::In({}, number, name));
            ++number;
        }
        EXPECT_EQ(WholeZoomSize(frames, c.deepest), c.size) << testing::PrintToString(c.names);
    }
    // This is 1.6E20000 / 16, far beyond the range of a double.
    EXPECT_EQ(FrameZoom("1.6E20000", 2, 4), "1E+19999");
}

TEST(CompositeFrames, DeeperFramesStayInTheMiddleWhileTheCompositeGrowsAndStartsOver) {
    Bitmap composite;
    // After 360 the next width would be 540, but the composite goes back to the image's own 160.
    for (std::uint8_t shade = 50; const int width : {160, 240, 360, 160}) {
        Bitmap image(160, 80);
        image.Fill({shade, 0, 0});
        composite = NextComposite(composite, image, 1.5);
        ASSERT_EQ(composite.Bounds(), (Rect{0, 0, width, width / 2}));

        const auto shadeAt = [&](int x) { return composite.Get(x, width / 4).blue; };
        EXPECT_EQ(shadeAt(width / 2), 50);
        // At 1.5 times the width, (1 - 1 / 1.5) / 2 = 1/6 remains on either side of the previous
        // frame. At width 240 that frame begins at x = 40, so 38 has the new shade 100 and 42 the
        // former 50.
        EXPECT_EQ(shadeAt(width / 6 - 2), shade);
        EXPECT_EQ(shadeAt(width / 6 + 2), std::max(shade - 50, 50));
        shade += 50;
    }
}
