/*
 * Drives the reading and saving of parameter files through the engine. The fixture writes a text
 * to a temporary folder, opens it and saves the engine's state again, so that most checks compare
 * plain text. Some keys must be present and valid or the file is refused, some fall back to a
 * default, and some keep the value the engine already had. Most tests therefore open a full file
 * first, so that leftovers show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/support/full_disk.h"
#include "tests/support/hand_made_map.h"

using testing::HasSubstr;

namespace {

// The keys stand in the order and number format in which the engine saves them, so a saved file
// can be compared byte for byte.
const std::string EVERY_KEY =
    "Re: -1.7400623825793399052208441670658256382966417204361718\r\nIm: 0.0281753397792110489924115211443195096875\r\n"
    "Zoom: 2.50000000000E40\r\nIterations: 12345\r\nIterDiv: 0.250000\r\nSmoothMethod: 1\r\nColorMethod: 3\r\n"
    "ColorOffset: 17\r\nRotate: 0.500000\r\nRatio: 180.000000\r\nColors: 0,0,0,255,128,7,12,200,31,\r\nSmooth: 0\r\n"
    "MultiColor: 1\r\nBlendMC: 1\r\nMultiColors: 50\t0\t0,-80\t10\t2,\r\nPower: 3\r\nFractalType: 1\r\nSlopes: 1\r\n"
    "SlopePower: 70\r\nSlopeRatio: 20\r\nSlopeAngle: 30\r\nimag: 2\r\nreal: 3\r\nSeedR: 0.125\r\nSeedI: -1e-07\r\n"
    "FactorAR: 0.5\r\nFactorAI: -2\r\n";

// The first line of a key counts, so a test puts its own in front of these.
const std::string REQUIRED_KEYS = "Re: 0.25\r\nIm: -1\r\nZoom: 8\r\nIterations: 500\r\nColors: 9,8,7,\r\n";

std::string Repeated(const std::string& text, int count) {
    std::string result;
    while (count-- > 0) result += text;
    return result;
}

class ParameterFiles : public testing::Test {
protected:
    bool Open(const std::string& text, bool colorsOnly = false) {
        WriteBytes(folder / "in.zvr", text);
        return engine.OpenParameterFile(folder / "in.zvr", colorsOnly);
    }

    std::string Saved() {
        EXPECT_TRUE(engine.SaveParameterFile(folder / "out.zvr"));
        return ReadWholeFile(folder / "out.zvr").value_or("");
    }

    TempFolder folder;
    FractalEngine engine;
};

}  // namespace

TEST_F(ParameterFiles, EveryKeyComesBackAsItWasRead) {
    ASSERT_TRUE(HandMadeMap(64, 48).OpenIn(engine));
    ASSERT_TRUE(Open(EVERY_KEY));
    EXPECT_EQ(Saved(), EVERY_KEY);
    // The height is that of the image scaled to a width of 640, here 640 / 64 · 48 = 480, times
    // Ratio / 360: 480 · 180 / 360 = 240.
    EXPECT_DOUBLE_EQ(engine.GetRatioHeight(), 240);
    // Entry 512 of 1024 lies at 1.5 of three key colours, halfway between the second and the
    // third: (255 + 12) / 2 gives 133.
    EXPECT_EQ(engine.GetPaletteColor(512), (ColorBGR{133, 164, 19}));
    EXPECT_EQ(g_longDoubleThreshold, 300);
}

TEST_F(ParameterFiles, TheRatioCountsTheImageAsTheFilesDo) {
    // 640 / 308 · 231 falls just short of 480 in doubles, and the files truncate that.
    ASSERT_TRUE(HandMadeMap(308, 231).OpenIn(engine));
    ASSERT_TRUE(Open(EVERY_KEY));
    EXPECT_DOUBLE_EQ(engine.GetRatioHeight(), 479.0 / 2);
}

TEST_F(ParameterFiles, AbsentKeysTakeTheirDefaultsOrStay) {
    ASSERT_TRUE(Open(EVERY_KEY));
    // SmoothMethod, Smooth, BlendMC and MultiColors are the keys that stay; the other absent ones
    // go back to their defaults.
    ASSERT_TRUE(Open(REQUIRED_KEYS));
    EXPECT_EQ(Saved(),
              "Re: 0.25\r\nIm: -1\r\nZoom: 8\r\nIterations: 500\r\nIterDiv: 1.000000\r\nSmoothMethod: 1\r\n"
              "ColorMethod: 0\r\nColorOffset: 0\r\nRotate: 0.000000\r\nRatio: 360.000000\r\nColors: 9,8,7,\r\n"
              "Smooth: 0\r\nMultiColor: 0\r\nBlendMC: 1\r\nMultiColors: 50\t0\t0,-80\t10\t2,\r\nPower: 2\r\n"
              "FractalType: 0\r\nSlopes: 0\r\nSlopePower: 100\r\nSlopeRatio: 50\r\nSlopeAngle: 45\r\nimag: 1\r\n"
              "real: 1\r\nSeedR: 0\r\nSeedI: 0\r\nFactorAR: 1\r\nFactorAI: 0\r\n");
}

TEST_F(ParameterFiles, OddValuesAreBroughtIntoRange) {
    // Colour numbers wrap as bytes, 258 to 2 and -1 to 255, and the unfinished triple after them
    // is dropped. Lists are cut at 1024 colours and 30 waves. Tiny values are saved with an
    // exponent: with six fixed decimals, 1e-9 would become a Ratio of 0, which is refused on
    // reading.
    const struct {
        std::string read, saved;
    } cases[] = {
        {"ColorOffset: 1024", "ColorOffset: 0"},
        {"ColorMethod: 6", "ColorMethod: 0"},
        {"SmoothMethod: 2", "SmoothMethod: 0"},
        {"SlopePower: x", "SlopePower: 1"},
        {"Power: 1", "Power: 2"},
        {"Power: 1000", "Power: 1000"},
        {"FractalType: 52", "FractalType: 0"},
        {"FractalType: -1", "FractalType: 0"},
        {"IterDiv: 0", "IterDiv: 1.000000"},
        {"IterDiv: 2e-8", "IterDiv: 2e-08"},
        {"Ratio: 1e-9", "Ratio: 1e-09"},
        {"Rotate: nan", "Rotate: 0.000000"},
        {"FactorAR: 1e999", "FactorAR: 1"},
        {"Colors: 1,258,-1,4,", "Colors: 1,2,255,"},
        {"Colors: ", "Colors: 0,0,0,255,128,7,12,200,31,"},
        {"Colors: " + Repeated("1,2,3,", 1024) + "4,5,6,", "Colors: " + Repeated("1,2,3,", 1024)},
        {"MultiColor: 1\r\nMultiColors: " + Repeated("7,", 35), "MultiColors: " + Repeated("7\t0\t0,", 30)},
    };
    for (const auto& c : cases) {
        // Each round starts from the full file, so that an earlier case can't show through. The
        // empty Colors line relies on this, as it keeps the colours already there.
        ASSERT_TRUE(Open(EVERY_KEY));
        EXPECT_TRUE(Open(c.read + "\r\n" + REQUIRED_KEYS)) << c.read;
        // The line breaks on both sides demand a whole line; without the first, Ratio would also
        // match inside SlopeRatio.
        EXPECT_THAT(Saved(), HasSubstr("\n" + c.saved + "\r\n"));
    }
}

TEST_F(ParameterFiles, ARefusedFileChangesNothing) {
    ASSERT_TRUE(Open(EVERY_KEY));
    for (const char* line : {"Re: west", "Im: 1e30", "Re: nan", "Zoom: 0", "Zoom: -5", "Zoom: 1E999999",
                             "Iterations: 0", "Ratio: 0", "Ratio: inf", "Ratio: nan", "Power: 1001"}) {
        // The parentheses build a std::string first, since two char pointers can't be added.
        EXPECT_FALSE(Open(line + ("\r\n" + REQUIRED_KEYS))) << line;
    }
    EXPECT_FALSE(Open("Re: 0\r\nIm: 0\r\nZoom: 1\r\nIterations: 5\r\n"));
    EXPECT_FALSE(Open(""));
    EXPECT_FALSE(engine.OpenParameterFile(folder / "missing.zvr"));
    EXPECT_FALSE(engine.OpenParameterFile(folder.Path()));
    EXPECT_EQ(Saved(), EVERY_KEY);
}

TEST_F(ParameterFiles, ColorsOnlyTakesAllButTheLocation) {
    HandMadeMap map(16, 9);
    map.Set(0, 0, map.maxIterations);
    ASSERT_TRUE(map.OpenIn(engine));
    ASSERT_TRUE(Open(EVERY_KEY));
    ASSERT_TRUE(map.OpenIn(engine));

    // As the location is not taken, an unreadable Zoom doesn't get the file refused.
    ASSERT_TRUE(Open("Zoom: none\r\n" + REQUIRED_KEYS, true));
    EXPECT_THAT(Saved(), testing::StartsWith(EVERY_KEY.substr(0, EVERY_KEY.find("Iterations")) + "Iterations: 500"));
    EXPECT_EQ(engine.GetFractalType(), 0);
    // Opening the file repaints the picture by itself; ApplyColors is not called here.
    EXPECT_EQ(engine.GetBitmap().Get(1, 1), (ColorBGR{9, 8, 7}));
    EXPECT_EQ(engine.GetBitmap().Get(0, 0), Grey(0)) << "still the inside";
}

TEST_F(ParameterFiles, AFailedSaveSaysSoAndKeepsTheEarlierFile) {
    // Saved before other parameters are opened, so that even a partly replaced file would differ
    // from it.
    const std::string earlier = Saved();
    ASSERT_TRUE(Open(EVERY_KEY));
    const FullDisk full(100);
    EXPECT_FALSE(engine.SaveParameterFile(folder / "out.zvr"));
    EXPECT_EQ(ReadWholeFile(folder / "out.zvr"), earlier);
}
