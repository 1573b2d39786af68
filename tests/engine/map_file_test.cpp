/*
 * Feeds map files built byte by byte to OpenMapFile and compares what SaveMapFile writes
 * afterwards with the bytes expected. As a saved file holds the whole map, one comparison covers
 * counts, colours, maximum and fractions together. Each test starts with a folder and an engine of
 * its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>

#include "platform/files.h"
#include "tests/support/full_disk.h"
#include "tests/support/hand_made_map.h"

namespace {

const std::string SIZE = IntBytes({2, 3});
// Pixels go column by column: 1, 2, 3 fill column 0, and 17 is at (1, 0).
const std::string ITERATIONS = IntBytes({1, 2, 3, 17, -1, 6});
// The divisor 5 and the number of key colours, then three bytes for each.
const std::string COLORS = IntBytes({5, 2}) + "BGRbgr";
const std::string MAXIMUM = IntBytes({777});
const std::string FRACTIONS = BytesOf(std::vector<float>{0, 0.5, 0, 0.25, 0, 0.75});
const std::string WHOLE = "ZVB" + SIZE + ITERATIONS + COLORS + MAXIMUM + FRACTIONS;

class MapFiles : public testing::Test {
protected:
    bool Open(const std::string& bytes, bool pasteOld = false, double scale = 1) {
        WriteBytes(folder / "in.zvb", bytes);
        return engine.OpenMapFile(folder / "in.zvb", pasteOld, scale);
    }

    std::string Saved() {
        EXPECT_TRUE(engine.SaveMapFile(folder / "out.zvb"));
        return ReadWholeFile(folder / "out.zvb").value_or("");
    }

    TempFolder folder;
    FractalEngine engine;
};

}  // namespace

TEST_F(MapFiles, AMapComesBackByteForByte) {
    ASSERT_TRUE(Open(WHOLE));
    EXPECT_EQ(engine.GetBitmap().Bounds(), (Rect{0, 0, 2, 3}));
    EXPECT_EQ(engine.GetWidth(), 2);
    EXPECT_EQ(engine.GetIterationAt(1, 0), 17);
    EXPECT_EQ(engine.GetFractionAt(1, 0), 64);
    EXPECT_EQ(engine.GetKeyColor(1), (ColorBGR{'b', 'g', 'r'}));
    EXPECT_EQ(Saved(), WHOLE);

    engine.SetIterDiv(0.5);
    // The file keeps the divisor as a whole number, so 0.5 is lost and comes back as 1.
    ASSERT_TRUE(Open(Saved()));
    EXPECT_EQ(engine.GetIterDiv(), 1);
}

TEST_F(MapFiles, FloatVariantsHoldIterationAndFractionInOneNumber) {
    ASSERT_TRUE(Open("ZVC" + SIZE + BytesOf(std::vector<float>{1, 2.5, 3, 17.25, -1, 6.75}) + COLORS + MAXIMUM));
    EXPECT_EQ(Saved(), WHOLE);
    // ZVC goes by columns like ZVB, but ZVD by rows, so the same map has 17.25 second. The whole
    // part is the count, the rest the fraction.
    ASSERT_TRUE(Open("ZVD" + SIZE + BytesOf(std::vector<float>{1, 17.25, 2.5, -1, 3, 6.75}) + COLORS + MAXIMUM));
    EXPECT_EQ(Saved(), WHOLE);
    // 1e30 doesn't fit an int and ends at INT_MAX.
    ASSERT_TRUE(Open("ZVD" + IntBytes({1, 1}) + BytesOf(std::vector{1e30F}) + COLORS));
    EXPECT_EQ(engine.GetIterationAt(0, 0), INT_MAX);
}

TEST_F(MapFiles, AFileMayEndEarly) {
    const std::string head = "ZVB" + SIZE + ITERATIONS;
    const std::string noFractions(FRACTIONS.size(), '\0');
    const struct {
        std::string read, saved;
    } cases[] = {
        {head + COLORS + IntBytes({99}), head + COLORS + IntBytes({99}) + noFractions},
        {head + COLORS, head + COLORS + MAXIMUM + noFractions},
        {head + COLORS + "\xFF\xFF", head + COLORS + MAXIMUM + noFractions},
        {head, head + IntBytes({1, 2}) + "BGRbgr" + MAXIMUM + noFractions},
        {WHOLE.substr(0, WHOLE.size() - 1), WHOLE.substr(0, WHOLE.size() - 4) + IntBytes({0})},
    };
    for (const auto& c : cases) {
        // What a file leaves out stays as the engine had it, such as the maximum 777, so each case
        // starts from WHOLE. Without colours the divisor becomes 1 all the same, and a fraction
        // cut short counts as 0.
        ASSERT_TRUE(Open(WHOLE));
        EXPECT_TRUE(Open(c.read)) << &c - cases;
        EXPECT_EQ(Saved(), c.saved) << &c - cases;
    }
}

TEST_F(MapFiles, ARefusedFileChangesNothing) {
    ASSERT_TRUE(Open(WHOLE));
    const std::string onePixel = "ZVB" + IntBytes({1, 1, 42, 1});
    // −2 · −3 gives the six pixels that follow, and 65536 · 65536 is 0 in 32 bits, so the product
    // alone can't judge a size. The 1025 colours come with bytes enough: it is their number that
    // is refused.
    const std::string cases[] = {
        "",
        "ZVX" + WHOLE.substr(3),
        "ZVB" + IntBytes({0, 3}) + ITERATIONS,
        "ZVB" + IntBytes({-2, -3}) + ITERATIONS + COLORS,
        "ZVD" + IntBytes({65536, 65536}) + ITERATIONS + COLORS,
        "ZVB" + SIZE + ITERATIONS.substr(1),
        onePixel + IntBytes({-1}) + "BGR",
        onePixel + IntBytes({2}) + "BGRbg",
        onePixel + IntBytes({1025}) + std::string(4000, 'c'),
    };
    for (const std::string& bytes : cases) EXPECT_FALSE(Open(bytes, true, 0.5)) << &bytes - cases;
    EXPECT_FALSE(engine.OpenMapFile(folder / "missing.zvb"));

    // What isn't a regular file is refused before it is read: a FIFO would keep the reader waiting for a writer.
    ASSERT_EQ(mkfifo((folder / "fifo.zvb").c_str(), 0600), 0);
    for (const std::filesystem::path& path : {folder / "fifo.zvb", folder.Path(), std::filesystem::path("/dev/zero")}) {
        EXPECT_FALSE(engine.OpenMapFile(path)) << path;
    }
    EXPECT_EQ(Saved(), WHOLE);
}

TEST_F(MapFiles, TheDeeperFrameIsPastedIntoTheCentre) {
    HandMadeMap deeper(16, 12);
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 12; ++y) deeper.Set(x, y, 100 * x + y, 0.5);
    }
    HandMadeMap frame(16, 12, 7);
    frame.keyColors = {Grey(1)};
    HandMadeMap expected = frame;
    // Half of 16 × 12 is 8 × 6, columns 4 to 11 and rows 3 to 8, but its outermost ring is not
    // pasted. Pixel (5, 4) takes the old pixel (2, 2) with the count 202.
    for (int x = 5; x <= 10; ++x) {
        for (int y = 4; y <= 7; ++y) expected.Set(x, y, 200 * (x - 4) + 2 * (y - 3), 0.5);
    }

    ASSERT_TRUE(Open(deeper.Bytes()) && Open(frame.Bytes(), true, 0.5));
    EXPECT_EQ(Saved(), expected.Bytes());
    for (const double noShrinking : {1.0, 0.0, -0.5}) {
        ASSERT_TRUE(Open(deeper.Bytes()) && Open(frame.Bytes(), true, noShrinking));
        EXPECT_EQ(Saved(), frame.Bytes()) << noShrinking;
    }
    ASSERT_TRUE(Open(WHOLE, true, 0.5));
    EXPECT_EQ(Saved(), WHOLE) << "a frame too small to reach the old centre";
}

TEST_F(MapFiles, AFailedSaveSaysSoAndKeepsTheEarlierFile) {
    EXPECT_FALSE(engine.SaveMapFile(folder / "out.zvb")) << "no map yet";
    WriteBytes(folder / "out.zvb", WHOLE);
    ASSERT_TRUE(HandMadeMap(100, 100).OpenIn(engine));
    // 10,000 pixels take 8 bytes each, and the header and colours push the file just over 80,000.
    const FullDisk full(80'000);
    EXPECT_FALSE(engine.SaveMapFile(folder / "out.zvb"));
    EXPECT_EQ(ReadWholeFile(folder / "out.zvb"), WHOLE);
}
