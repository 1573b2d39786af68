// What follows the end of a render: glitch passes, Find Minibrot, failures.

#include <QTest>
#include <thread>

#include "engine/fractal_engine.h"
#include "platform/files.h"
#include "tests/support/read_only_folder.h"
#include "tests/ui/window_fixture.h"
#include "ui/window/find_minibrot.h"
#include "ui/window/image_area.h"
#include "ui/window/recovery.h"
#include "ui/window/rendering.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// Fixture for what the window does once the engine has finished. The tests start a render, let the
// window handle its end in Settle or leave that end waiting in the queue, and read the outcome
// from the status text, the check marks of the menu and the engine's pixels. A message box is
// announced with ExpectMessage before the step that brings it.
class RenderDone : public WindowTest {
protected:
    void SetUp() override { OpenSmallWindow(); }

    void OpenGlitchedLocation() { OpenFile(LOCATIONS_FOLDER "/glitches-double.zvr"); }

    // A pixel counts as glitched when its fraction is exactly 512. The test for solving by hand
    // checks that the place found by Ctrl+F has this value.
    static int GlitchedPixels() {
        int count = 0;
        for (int x = 0; x < g_engine.GetWidth(); ++x) {
            for (int y = 0; y < g_engine.GetHeight(); ++y) count += g_engine.GetFractionAt(x, y) == 512;
        }
        return count;
    }

    // Leaves the render's WM_RENDER_DONE waiting in the queue.
    static void FinishUnnoticed() {
        while (g_engine.IsRunning()) std::this_thread::yield();
        g_engine.Stop();
    }

    // Its reference orbit alone would take minutes.
    static void StartEndlessRender() {
        // The test that calls this ends the render with Escape before it calls Settle, which would
        // otherwise have minutes to wait.
        g_engine.SetPosition("-0.1", "0.1", "1E5000");
        g_engine.SetIterations(10'000'000);
        Refresh();
    }
};

TEST_F(RenderDone, GlitchesAreSolvedAutomaticallyUpToTheLimit) {
    // The setting is on at the start, so this switches it off and the status ends without a count
    // of references. The second Choose below switches it on again.
    Choose(IDM_AUTO_SOLVE_GLITCHES);
    OpenGlitchedLocation();
    const int unsolved = GlitchedPixels();
    ASSERT_GT(unsolved, 100);
    EXPECT_THAT(StatusText(1), EndsWith("Done"));

    Choose(IDM_AUTO_SOLVE_GLITCHES);
    // With a limit of 1 the series ends at a count of 2.
    g_engine.SetMaxReferences(1);
    PressKey(Qt::Key_F5);
    Settle();
    EXPECT_THAT(StatusText(1), EndsWith("Done Ref: 2"));

    g_engine.SetMaxReferences(69);
    PressKey(Qt::Key_F5);
    Settle();
    // unsolved is at least 101 here, so the bound is at least 2 and never out of reach: 101 / 50
    // gives 2, which still allows one glitched pixel.
    EXPECT_LT(GlitchedPixels(), unsolved / 50);
    EXPECT_THAT(StatusText(1), Not(EndsWith("Ref: 1")));
}

TEST_F(RenderDone, AGlitchCanBeFoundAndSolvedByHand) {
    PressKey(Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(IsChecked(IDM_AUTO_SOLVE_GLITCHES));
    PressKey(Qt::Key_E, Qt::ControlModifier);
    ExpectMessage("Could not find any glitches");
    // The view at the start has no glitch, so the search ends in the message.
    PressKey(Qt::Key_F, Qt::ControlModifier);

    OpenGlitchedLocation();
    const int unsolved = GlitchedPixels();
    const std::string zoom = g_engine.GetZoomText();
    PressKey(Qt::Key_F, Qt::ControlModifier);
    // Ctrl+F leaves the pointer on the glitch it has found, which is how the test learns where to
    // click.
    const QPoint glitch = PointerPosition();
    EXPECT_EQ(g_engine.GetFractionAt(glitch.x(), glitch.y()), 512);

    PressKey(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(IsChecked(IDM_ADD_REFERENCE));
    // In this mode a left click adds a reference and does not zoom, hence the zoom text compared
    // below. One click ends the mode.
    Click(Qt::LeftButton, glitch);
    Settle();
    EXPECT_FALSE(IsChecked(IDM_ADD_REFERENCE));
    EXPECT_LT(GlitchedPixels(), unsolved);
    EXPECT_EQ(g_engine.GetZoomText(), zoom);
}

TEST_F(RenderDone, EscapeBetweenTwoPassesEndsTheSeries) {
    OpenGlitchedLocation();
    Refresh();
    // The first pass is over but the window has not been told, so Escape falls into the gap before
    // a second pass could begin. Ref: 1 shows that none did.
    FinishUnnoticed();
    PressKey(Qt::Key_Escape);
    Settle();
    EXPECT_THAT(StatusText(1), EndsWith("Done Ref: 1"));
}

TEST_F(RenderDone, TheEndOfAnEarlierRenderIsNotTakenForThisOnes) {
    Refresh();
    FinishUnnoticed();
    // Without this, a file left by the first render would look like one saved when the old message
    // was handled.
    DeleteRecoveryFile();
    StartEndlessRender();

    // The new zoom in the status text proves that it describes the second render.
    WaitUntil([] { return StatusText(1).starts_with("Zoom:1.00e5000"); });
    EXPECT_THAT(StatusText(1), Not(HasSubstr("Done")));
    EXPECT_TRUE(g_engine.IsRunning());
    EXPECT_FALSE(exists(g_recoveryPath));

    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(g_engine.IsRunning());
    Settle();
    EXPECT_THAT(StatusText(1), HasSubstr("Done"));
    EXPECT_TRUE(exists(g_recoveryPath));
}

TEST_F(RenderDone, AFailureIsReportedOnce) {
    ExpectMessage("not enough memory");
    // These are 10^12 pixels, a terabyte even at one byte for each.
    Render({1'000'000, 1'000'000});
    Settle();
    EXPECT_TRUE(AllAnswered());

    PressKey(Qt::Key_F5);
    Settle();
    // F5 goes back to the size of the image area and does not try the failed size again.
    EXPECT_EQ(ImageSize(), ImageAreaSize());
}

class RecoveryAtStart : public WindowTest {
protected:
    // Leaves the window unopened, so that a test can put a recovery file in place before it calls
    // OpenWindow itself.
    void SetUp() override {}
};

TEST_F(RecoveryAtStart, AFileThatIsRefusedIsReportedAndKept) {
    // Its lines end in LF alone.
    const std::string refused = "Re: -0.75\nIm: 0.125\nZoom: 8\nIterations: 300\nColors: 0,0,0,255,255,255,\n";
    // The first name for a refused file is already taken, so the new one must get the suffix -2
    // and leave the older file alone.
    const auto earlier = m_home / "zuvrak-refused.zvr";
    const auto kept = m_home / "zuvrak-refused-2.zvr";
    ASSERT_TRUE(SaveFile(earlier, "kept by an earlier start"));
    ASSERT_TRUE(SaveFile(g_recoveryPath, refused));
    ExpectMessage("not closed properly", QMessageBox::Yes);
    ExpectMessage(QString::fromStdString("Invalid parameter file\nIt has been kept as " + kept.string()));
    OpenWindow();
    Settle();
    EXPECT_TRUE(AllAnswered());
    // Nothing of the refused file has been taken over, or this would be 0.125.
    EXPECT_EQ(g_engine.GetCenterIm(), "0");

    PressKey(Qt::Key_F5);
    Settle();
    EXPECT_TRUE(g_engine.OpenParameterFile(g_recoveryPath)) << "a recovery file of the present view";
    EXPECT_EQ(ReadWholeFile(kept), refused);
    EXPECT_EQ(ReadWholeFile(earlier), "kept by an earlier start");
}

TEST_F(RecoveryAtStart, AFileThatCantBeReadIsReportedAndKept) {
    const auto kept = m_home / "zuvrak-refused.zvr";
    const std::string lost = "Re: -0.75\r\nIm: 0.125\r\nZoom: 8\r\nIterations: 300\r\nColors: 0,0,0,255,255,255,\r\n";
    ASSERT_TRUE(SaveFile(g_recoveryPath, lost));
    // Renaming needs rights to the folder and not to the file, so a file that can't be read can
    // still be kept. The privileges have to go as well, because root reads a file whatever its
    // permissions say.
    std::filesystem::permissions(g_recoveryPath, std::filesystem::perms::owner_write);
    GiveUpPrivileges();
    ExpectMessage(QString::fromStdString("Its recovery file can't be read.\nIt has been kept as " + kept.string()));
    OpenWindow();
    Settle();
    EXPECT_TRUE(AllAnswered());

    PressKey(Qt::Key_F5);
    Settle();
    CloseWindow();
    DeleteRecoveryFile();
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadWholeFile(kept), lost);
}

class FindMinibrot : public RenderDone {
protected:
    // The location's minibrot, from too far away to see it.
    void GoAboveMinibrot() {
        OpenFile(LOCATIONS_FOLDER "/minibrot.zvr");
        GoTo(g_engine.GetCenterRe(), g_engine.GetCenterIm(), "1E55", g_engine.GetIterations());
        // A highest count below the iteration limit means that no pixel of this view is interior,
        // so the search has something to zoom towards.
        ASSERT_LT(g_engine.GetIterationRange().max, g_engine.GetIterations());
    }
};

TEST_F(FindMinibrot, ZoomsUntilTheInteriorShows) {
    GoAboveMinibrot();
    ExpectMessage("Done");
    Choose(IDM_FIND_MINIBROT);
    Settle();
    EXPECT_FALSE(g_findMinibrot);
    EXPECT_GT(g_engine.GetZoomExponent(), 55);
    EXPECT_LT(g_engine.GetZoomExponent(), 60);
}

TEST_F(FindMinibrot, StopsAtTheExponentOrWhenTheUserSays) {
    GoAboveMinibrot();
    Choose(IDM_FIND_MINIBROT);
    // Escape comes before the first step, so the exponent stays at the 55 of the start.
    PressKey(Qt::Key_Escape);
    Settle();
    EXPECT_EQ(g_engine.GetZoomExponent(), 55);

    Refresh();
    Settle();
    Choose(IDM_NON_EXACT_FIND_MINIBROT);
    // Field 1000 takes the exponent to stop at, here one above the start.
    ExpectDialogFilled("Find Minibrot", {{1000, "56"}});
    ExpectMessage("Done");
    QTest::keyPress(g_imageArea->window(), Qt::Key_M, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(g_engine.GetZoomExponent(), 56);
    EXPECT_FALSE(g_findMinibrot);
}

}  // namespace
