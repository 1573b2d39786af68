/*
 * Checks the search that moves the view until its render resembles a given picture. The score and
 * the sequence of moves are tested alone, the rest through the window. There the fixture saves the
 * current render as the target, switches the search on with its key and lets events run; each
 * scored step changes the window's title, which the tests record to count and inspect the steps.
 * The same key ends the search.
 */
#include "ui/image_match/image_match.h"

#include <cmath>
#include <set>

#include "engine/fractal_engine.h"
#include "platform/files.h"
#include "tests/support/claiming_jpeg.h"
#include "tests/support/data_limit.h"
#include "tests/support/one_pixel_gif.h"
#include "tests/support/picture_fixtures.h"
#include "tests/ui/window_fixture.h"
#include "ui/image_match/match_search.h"
#include "ui/qt_conversions.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/rendering.h"

namespace {

TEST(ImageDifference, SumsTheSquaredDifferencesInBrightness) {
    // The second pair differs in color but not in brightness and so scores 0. The third differs by
    // 3 in brightness, which makes 9 for each pixel.
    const struct {
        ColorBGR a, b;
        double perPixel;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}, 0},
        {{10, 20, 30}, {30, 20, 12}, 0},
        {{1, 1, 0}, {9, 0, 2}, 9},
        {{255, 255, 255}, {0, 0, 0}, 255 * 255},  // more in all than 32 bits hold
    };
    Bitmap a(400, 300);
    Bitmap b(400, 300);
    for (const auto& c : cases) {
        a.Fill(c.a);
        b.Fill(c.b);
        // White against black gives 65025 x 120000 = 7803000000, beyond the 4294967295 that fit in
        // 32 bits.
        EXPECT_EQ(ImageDifference(a, b), c.perPixel * 400 * 300);
    }
    // Both hold 120000 pixels, so the shape has to be compared, not the total.
    EXPECT_EQ(ImageDifference(a, Bitmap(300, 400)), 0);
}

TEST(MatchMoves, ACycleVisitsTheRingAtThreeRotationsAndReturns) {
    for (const int reach : {1, 2}) {
        std::set<std::tuple<int, int, long>> visited;
        MatchMove at;
        // A cycle has 30 steps: 0 to 29 for a reach of 1, then 30 to 59 for a reach of 2. The
        // moves are relative, so the position is their running sum.
        for (int step = 30 * (reach - 1); step < 30 * reach; ++step) {
            const MatchMove move = MatchMoveAt(step);
            at = {at.x + move.x, at.y + move.y, at.rotation + move.rotation};
            // One turn is 0.05, so times 20 it becomes a whole number, and rounding removes the
            // error of the sums.
            visited.emplace(at.x, at.y, std::lround(at.rotation * 20));
        }
        decltype(visited) expected;
        // The digits of i in base 3 give x, y and rotation. For 14 they are 2, 1 and 1, less one
        // each: (1, 0, 0) times the reach.
        for (int i = 0; i < 27; ++i)
            expected.emplace((i % 3 - 1) * reach, (i / 3 % 3 - 1) * reach, (i / 9 - 1) * reach);
        EXPECT_EQ(visited, expected);
        EXPECT_EQ(at, MatchMove{});
    }
    // Checks the size of one turn itself, which the loop above sees only after rounding.
    EXPECT_EQ(MatchMoveAt(9).rotation, 0.05);
}

class ImageMatch : public WindowTest {
protected:
    void SetUp() override {
        OpenSmallWindow();
        GoTo("-0.5", "0.25", "2", 200);
        // The target is the program's own render, so a matching location is known to exist.
        SaveAsTarget(g_engine.GetBitmap());
    }

    void SaveAsTarget(const Bitmap& picture) const { ASSERT_TRUE(ImageView(picture).save(PathToQString(m_target))); }

    // Both answers are queued before the key, which opens the two dialogs one after the other.
    // There is no Settle here, because the search goes on by itself.
    void SwitchOn() {
        ExpectFileDialog("Image to match", m_target);
        ExpectFileDialog("Save best match", m_result);
        PressKey(Qt::Key_G, Qt::ControlModifier);
    }

    static void SwitchOff() {
        PressKey(Qt::Key_G, Qt::ControlModifier);
        Settle();
    }

    // The next step can follow before the test gets to look at the title.
    void RecordTitles() {
        ::QObject::connect(g_mainWindow, &QWidget::windowTitleChanged,
                           [this](const QString& title) { m_titles.push_back(title.toStdString()); });
    }

    std::filesystem::path m_target = m_folder / "target.bmp";
    std::filesystem::path m_result = m_folder / "best.zvr";
    std::vector<std::string> m_titles;
};

TEST_F(ImageMatch, WalksToThePictureAndKeepsTheBestLocation) {
    // A copy, since the engine's picture changes with each step of the search.
    const Bitmap wanted = g_engine.GetBitmap();
    ZoomView(CenterOf(ImageSize()) + QPoint(1, 1), 1);
    Settle();
    // The score before the search, taken a little off the target; the saved location has to score
    // less than a twentieth of it.
    const double atStart = ImageDifference(g_engine.GetBitmap(), wanted);

    RecordTitles();
    SwitchOn();
    WaitUntil([&] { return m_titles.size() >= 20; });
    SwitchOff();
    EXPECT_THAT(m_titles[0], testing::MatchesRegex("Diff=[0-9]+, Dir=0, t=[0-9]+ <0,0>"));

    OpenFile(m_result);
    EXPECT_LT(ImageDifference(g_engine.GetBitmap(), wanted), atStart / 20);
}

TEST_F(ImageMatch, APerfectMatchIsKeptUntilAnotherFileIsChosen) {
    // All black, as its neighbours are: any other two renders may differ in a guessed pixel.
    GoTo("-0.25", "0", "100", 200);
    SaveAsTarget(g_engine.GetBitmap());
    RecordTitles();
    SwitchOn();
    WaitUntil([&] { return m_titles.size() >= 3; });
    SwitchOff();
    // Every step scores 0 here. The file still has the starting location, so an equal score must
    // not replace the best one.
    EXPECT_EQ(m_titles[2], "Diff=0, Dir=2, t=0 <0,-1>");
    EXPECT_THAT(ReadWholeFile(m_result).value_or(""), testing::HasSubstr("Re: -0.25\r\n"));

    m_titles.clear();
    // Nothing can beat a score of 0, so this file appears only if choosing it makes the search
    // forget its earlier best.
    m_result = m_folder / "second.zvr";
    SwitchOn();
    WaitUntil([&] { return !m_titles.empty(); });
    SwitchOff();
    EXPECT_TRUE(std::filesystem::exists(m_result));
}

TEST_F(ImageMatch, AStoppedRenderIsNotScored) {
    SwitchOn();
    PressKey(Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(std::filesystem::exists(m_result));

    // Escape stopped the render but not the search: a fresh render is scored and saved without
    // switching on again.
    PressKey(Qt::Key_F5);
    WaitUntil([&] { return std::filesystem::exists(m_result); });
}

TEST_F(ImageMatch, AFailureEndsTheSearchAndSavesNothing) {
    // The large pictures would fit in the memory of a large machine.
    ASSERT_TRUE(LimitDataTo(std::uint64_t{2} << 30));
    // Kept for the last row, which needs a valid target again after the others have spoiled it.
    // That row also has to be last, as its folder in place of the result file remains.
    const Bitmap image = g_engine.GetBitmap();
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"could not be loaded", [&] { ASSERT_TRUE(SaveFile(m_target, "no picture")); }},
        {"The picture of 60000 x 60000 pixels is too large for the memory",
         [&] { ASSERT_TRUE(SaveFile(m_target, JpegClaiming(60000, 60000))); }},
        {"The picture of 65535 x 65535 pixels is too large for the memory",
         [&] { ASSERT_TRUE(SaveFile(m_target, OnePixelGif(65535, 65535))); }},
        {"The JPEG picture has more than 100 scans", [&] { ASSERT_TRUE(SaveFile(m_target, RepeatedScansJpeg(3000))); }},
        {"is 90 x 160, but the image is 160 x 90", [&] { SaveAsTarget(Bitmap(90, 160)); }},
        {"Could not save parameters",
         [&] {
             SaveAsTarget(image);
             std::filesystem::create_directory(m_result);
         }},
    };
    for (const auto& [message, spoil] : failures) {
        SwitchOn();
        // The file is spoiled after it was chosen, so the failure appears while the search is
        // under way, not in the dialog.
        spoil();
        ExpectMessage(message);
        Settle();
        EXPECT_TRUE(AllAnswered()) << message;
        EXPECT_FALSE(g_imageMatch) << message;
        // Asks for a regular file, because the last row leaves a folder under this name.
        EXPECT_FALSE(std::filesystem::is_regular_file(m_result)) << message;
    }
}

TEST_F(ImageMatch, StaysOffWithoutBothFiles) {
    ExpectFileDialog("Image to match", m_target);
    // The first choice alone must not start anything: cancelling the second dialog gives up the
    // whole command.
    ExpectDialogCancelled("Save best match");
    PressKey(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(g_imageMatch);
}

}  // namespace
