// The menu's commands, the window's shape and the start of the program.

#include <sys/stat.h>
#include <QImageReader>
#include <QTest>

#include "engine/fractal_engine.h"
#include "platform/files.h"
#include "tests/support/read_only_folder.h"
#include "tests/ui/window_fixture.h"
#include "ui/colors/set_colors.h"
#include "ui/qt_conversions.h"
#include "ui/window/file_commands.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/recovery.h"

namespace {

using testing::HasSubstr;

// A file that cannot be read counts as empty, so it shows up as a failed comparison in the test
// that asked for its contents.
std::string ContentOf(const std::filesystem::path& file) {
    return ReadWholeFile(file).value_or("");
}

// Asks the reader for the size without decoding the picture. A missing or unreadable file gives an
// invalid size, which equals none of the expected ones.
QSize PictureSize(const std::filesystem::path& file) {
    return QImageReader(PathToQString(file)).size();
}

// ---- Files

using FileCommands = WindowTest;

TEST_F(FileCommands, ALocationIsSavedAndOpenedAgain) {
    // The name goes from the dialog to the disk, into the title and back through the open command,
    // so letters outside ASCII check each conversion between Qt strings and paths. The dialog gets
    // it without .zvr, which the program has to add.
    const auto file = m_folder / "höhle 洞.zvr";
    GoTo("-0.75", "0.125", "8", 500);
    // One pixel's count stands for the whole picture: it has to change when the view is reset and
    // return when the file is opened.
    const int count = g_engine.GetIterationAt(0, 0);
    ExpectFileDialog("Save Location Parameters", m_folder / "höhle 洞");
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(g_mainWindow->windowTitle(), "Orvenzo 2 - " + PathToQString(file));

    PressKey(Qt::Key_N, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(g_mainWindow->windowTitle(), "Orvenzo 2");
    EXPECT_NE(g_engine.GetIterationAt(0, 0), count);

    OpenFile(file);
    EXPECT_EQ(g_engine.GetCenterRe(), "-0.75");
    EXPECT_EQ(g_engine.GetIterationAt(0, 0), count);
}

TEST_F(FileCommands, SaveWritesOnlyToTheCurrentParameterFile) {
    ExpectFileDialog("Save Location Parameters", m_folder / "mine.zvr");
    Choose(IDM_SAVE_AS);
    ExpectFileDialog("Save Map", m_folder / "map");
    Choose(IDM_SAVE_MAP);
    // This file has the right extension but no parameters. Neither the failed attempt to open it
    // nor the map saved before may become the target of the next plain save.
    ASSERT_TRUE(SaveFile(m_folder / "other.zvr", "somebody's notes"));
    ExpectFileDialog("Open Location Parameters", m_folder / "other.zvr");
    ExpectMessage("Invalid parameter file");
    Choose(IDM_OPEN);

    // The Save As above already wrote mine.zvr, so only a value changed since then proves that the
    // plain save reached it.
    g_engine.SetIterations(4321);
    Choose(IDM_SAVE);
    EXPECT_THAT(ContentOf(m_folder / "mine.zvr"), HasSubstr("Iterations: 4321"));
    EXPECT_TRUE(ContentOf(m_folder / "map.zvb").starts_with("ZVB"));
    EXPECT_EQ(ContentOf(m_folder / "other.zvr"), "somebody's notes");
}

TEST_F(FileCommands, FailedSavesAreReported) {
    // Held in a named variable so that it lives to the end of the test and covers all three saves.
    const ReadOnlyFolder readOnly(m_folder.Path());
    const std::filesystem::path nowhere = m_folder / "file";
    ExpectFileDialog("Save Location Parameters", nowhere);
    ExpectMessage("Could not save parameters");
    Choose(IDM_SAVE_AS);
    // A name kept after a failed Save As would make the next plain save go to a file that was
    // never written.
    EXPECT_TRUE(g_fileName.empty());

    ExpectFileDialog("Save Map", nowhere);
    ExpectMessage("File could not be saved");
    Choose(IDM_SAVE_MAP);

    // A width of 800 exceeds the 640 on screen, so this picture has to be rendered first: 800 x
    // 360 / 640 gives the height of 450 checked below.
    ExpectDialogFilled("Jpeg properties", {{1000, "800"}});
    ExpectFileDialog("Save as Jpeg", nowhere);
    ExpectMessage("File could not be saved");
    Choose(IDM_SAVE_AS_JPEG);
    Settle();
    EXPECT_EQ(ImageSize(), QSize(800, 450)) << "the large render is kept for another try";
}

TEST_F(FileCommands, ASmallJpegIsSavedAtOnceAndALargeOneAfterItsRender) {
    // A map with the picture's name makes the program ask before it replaces it. The Yes below
    // allows that, and the new beginning of the file shows that it happened.
    ASSERT_TRUE(SaveFile(m_folder / "small.zvb", "old"));
    ExpectDialogFilled("Jpeg properties", {{1000, "320"}});
    ExpectFileDialog("Save as Jpeg", m_folder / "small");
    ExpectMessage("Found a map file", QMessageBox::Yes);
    PressKey(Qt::Key_J, Qt::ControlModifier);
    // Nothing waits for a render here. The picture is smaller than the view, so it has to be on
    // the disk by the time the key press has been handled.
    EXPECT_EQ(PictureSize(m_folder / "small.jpg"), QSize(320, 180));
    EXPECT_TRUE(ContentOf(m_folder / "small.zvb").starts_with("ZVB"));

    ExpectDialogFilled("Jpeg properties", {{1000, "1280"}});
    ExpectFileDialog("Save as Jpeg", "large");  // in the folder used last
    PressKey(Qt::Key_J, Qt::ControlModifier);
    // At 1280 the picture is larger than the view, so the file appears only after another render.
    // Afterwards the image has to be back at the size of the window.
    Settle();
    EXPECT_EQ(PictureSize(m_folder / "large.jpg"), QSize(1280, 720));
    EXPECT_EQ(ImageSize(), QSize(640, 360));
}

// A map that replaced the one beside a picture that failed would match neither the old picture nor any other.
TEST_F(FileCommands, APictureThatFailsLeavesTheMapBesideIt) {
    // A named pipe exists, so the dialog asks about replacing it, yet no picture can be saved
    // there. The folder stays writable, so the old map survives only if the program leaves it
    // alone.
    ASSERT_EQ(mkfifo((m_folder / "shot.jpg").c_str(), 0600), 0);
    ASSERT_TRUE(SaveFile(m_folder / "shot.zvb", "earlier"));
    ExpectDialogFilled("Jpeg properties", {{1000, "320"}});
    ExpectFileDialog("Save as Jpeg", m_folder / "shot.jpg");
    // This question opens while the file dialog is still being confirmed. The answer for the file
    // dialog has left the queue by then, so this one is next.
    ExpectMessage("already exists", QMessageBox::Yes);
    ExpectMessage("File could not be saved");
    PressKey(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(ContentOf(m_folder / "shot.zvb"), "earlier");
}

// ---- Dialogs and switches

using Commands = WindowTest;

TEST_F(Commands, LocationAndIterationsAreRendered) {
    ExpectDialogFilled("Location", {{1000, "-1e-5"}, {1001, "0"}, {1002, "100"}});
    PressKey(Qt::Key_L, Qt::ControlModifier);
    Settle();
    // The exponent is written out in full: -1e-5 comes back as -0.00001.
    EXPECT_EQ(g_engine.GetCenterRe(), "-0.00001");
    // The view lies inside the set, where every point runs to the limit. The count of one pixel
    // therefore tells which limit the render used, 200 here and 77 after the next dialog.
    EXPECT_EQ(g_engine.GetIterationAt(0, 0), 200);

    ExpectDialogFilled("Iterations", {{1000, "77"}});
    PressKey(Qt::Key_I, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(g_engine.GetIterationAt(0, 0), 77);

    ExpectDialogCancelled("Iterations");
    Choose(IDM_ITERATIONS);
    EXPECT_EQ(g_engine.GetIterations(), 77);

    // No count, but a seed that escapes at once.
    ExpectDialogFilled("Iterations", {{1000, "0"}, {1002, "5"}});
    Choose(IDM_ITERATIONS);
    Settle();
    // Zero is not accepted as a limit, so 77 stays, while the seed is used all the same: the pixel
    // now escapes before the limit.
    EXPECT_EQ(g_engine.GetIterations(), 77);
    EXPECT_LT(g_engine.GetIterationAt(0, 0), 77);
}

TEST_F(Commands, TheMenusKeysWorkInAModelessDialogUnlessItsControlTakesThem) {
    Choose(IDM_SET_COLORS);
    QWidget* count = FindControl(g_colorsDialog, 1000);
    // A text control uses Ctrl+A itself to select everything, whereas Ctrl+8 is left for the menu.
    QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(count, Qt::Key_8, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(IsChecked(IDM_ZOOM_SIZE_8));

    ExpectDialog("Iterations", [](QDialog& dialog) {
        // This dialog is modal, so the key must not reach the menu; zoom size 8 has to stay
        // checked.
        QTest::keyClick(&dialog, Qt::Key_2, Qt::ControlModifier);
        dialog.reject();
    });
    Choose(IDM_ITERATIONS);
    Settle();
    EXPECT_TRUE(IsChecked(IDM_ZOOM_SIZE_8));
}

TEST_F(Commands, TheAlwaysSwitchesReturnToTheFormulasThreshold) {
    g_engine.SetFractalType(1);
    // One row for each choice, applied in turn with no reset between them, so a row depends on the
    // one before. The fourth switches floatexp on while long double is still on, which has to
    // clear the other check mark; the last brings back 300 and 4900.
    const struct {
        Command command;
        int longDouble, floatExp;
        bool longDoubleChecked, floatExpChecked;
    } steps[] = {
        {IDM_USE_LONG_DOUBLE_ALWAYS, 0, 4900, true, false}, {IDM_USE_LONG_DOUBLE_ALWAYS, 300, 4900, false, false},
        {IDM_USE_LONG_DOUBLE_ALWAYS, 0, 4900, true, false}, {IDM_USE_FLOATEXP_ALWAYS, 2, 3, false, true},
        {IDM_USE_FLOATEXP_ALWAYS, 300, 4900, false, false},
    };
    for (const auto& step : steps) {
        // The pointer difference is the row's index, from 0 to 4, and names the failing step.
        SCOPED_TRACE(&step - steps);
        Choose(step.command);
        EXPECT_EQ(g_longDoubleThreshold, step.longDouble);
        EXPECT_EQ(g_floatExpThreshold, step.floatExp);
        EXPECT_EQ(IsChecked(IDM_USE_LONG_DOUBLE_ALWAYS), step.longDoubleChecked);
        EXPECT_EQ(IsChecked(IDM_USE_FLOATEXP_ALWAYS), step.floatExpChecked);
    }
}

// ---- The window's shape

class WindowShape : public WindowTest {
protected:
    static QSize Room() { return g_mainWindow->centralWidget()->size(); }
    // Changes the outer size by the difference between the wanted and the present room, so
    // whatever surrounds the central widget keeps its size. From 640 x 360 to 400 x 270 the window
    // loses 240 and 90 pixels.
    static void ResizeTo(QSize room) { g_mainWindow->resize(g_mainWindow->size() - Room() + room); }
};

TEST_F(WindowShape, TheWidthFollowsTheHeightUnlessTheWindowManagerInsists) {
    EXPECT_EQ(ImageAreaSize(), QSize(640, 360));
    ResizeTo({400, 270});
    // The height wins: 270 x 640 / 360 gives a width of 480. The correction comes through later
    // events, hence the wait.
    WaitUntil([] { return Room() == QSize(480, 270); });

    // As a window manager would that puts the window back.
    ResizeTo({600, 270});
    WaitUntil([] { return Room() == QSize(480, 270); });
    ResizeTo({600, 270});
    // Nothing is supposed to change now, so there is no condition to wait for; a fixed pause gives
    // an unwanted correction time to show itself.
    QTest::qWait(400);
    EXPECT_EQ(Room(), QSize(600, 270));
    // The image keeps its shape and sits in the middle: (600 - 480) / 2 leaves 60 pixels on either
    // side.
    EXPECT_EQ(g_imageArea->geometry(), QRect(60, 0, 480, 270));

    ExpectDialogFilled("Size", {{1000, "320"}});
    PressKey(Qt::Key_W, Qt::ControlModifier);
    WaitUntil([] { return Room() == QSize(320, 180); });
}

TEST_F(WindowShape, TheCrosshairMakesWayForAGrowingWindow) {
    QWidget* crosshair = FindWindow("Crosshair");
    ASSERT_TRUE(crosshair);
    const QPoint middle = g_imageArea->mapToGlobal(QPoint(330, 190));
    crosshair->move(middle - QPoint(20, 20));
    // 656 x 369 has the same shape as 640 x 360, so no correction of the width interferes.
    ResizeTo({656, 369});
    WaitUntil([&] { return !crosshair->frameGeometry().contains(middle); });
}

TEST_F(WindowShape, AnArbitraryShapeWidensTheViewInsteadOfDistortingIt) {
    Choose(IDM_ARBITRARY_SIZE);
    ResizeTo({400, 400});
    WaitUntil([] { return ImageSize() == QSize(400, 400); });
    // The ratio's width stays at 640, so a square window gives 640 x 400 / 400 = 640 for its
    // height.
    EXPECT_DOUBLE_EQ(g_engine.GetRatioHeight(), 640);

    Choose(IDM_ARBITRARY_SIZE);
    Settle();
    // The height is kept and the width follows: 400 x 640 / 360 is 711.1, cut to 711. The ratio
    // returns to exactly 360 and is not worked out from the rounded width.
    EXPECT_EQ(Room(), QSize(711, 400));
    EXPECT_EQ(ImageSize(), Room());
    EXPECT_DOUBLE_EQ(g_engine.GetRatioHeight(), 360);
}

// ---- The start

class Startup : public WindowTest {
protected:
    // Does nothing on purpose, so that each test can prepare files and flags before it calls
    // OpenWindow itself.
    void SetUp() override {}

    // Writes to whatever path is current, so the test with several instances can call it once for
    // each claim.
    static void LeaveRecoveryFile() {
        ASSERT_TRUE(SaveFile(g_recoveryPath,
                             "Re: -0.75\r\nIm: 0.125\r\nZoom: 8\r\nIterations: 300\r\nColors: 0,0,0,255,255,255,\r\n"));
    }
};

TEST_F(Startup, SwitchesComeFromTheSettingsFileAndGoBackToIt) {
    const auto file = m_home / "XDG_CONFIG_HOME/zuvrak.ini";
    create_directories(file.parent_path());
    // Only one switch is given. The other two have to take their defaults, on for the animation
    // and off for the glitches.
    ASSERT_TRUE(SaveFile(file, "[SETTINGS]\nArbitrarySize=1\n"));
    OpenWindow();
    EXPECT_TRUE(IsChecked(IDM_ARBITRARY_SIZE));
    EXPECT_TRUE(IsChecked(IDM_ANIMATE_ZOOM));
    EXPECT_FALSE(IsChecked(IDM_SHOW_GLITCHES));
    EXPECT_FALSE(exists(g_recoveryPath)) << "the first view isn't worth recovering";

    for (const Command command : {IDM_ARBITRARY_SIZE, IDM_ANIMATE_ZOOM, IDM_SHOW_GLITCHES}) Choose(command);
    // The window is still open when the file is read, so a switch has to be stored when it
    // changes, not at the end.
    EXPECT_EQ(ContentOf(file), "[SETTINGS]\nArbitrarySize=0\nAnimateZoom=0\nShowGlitches=1\n");
}

TEST_F(Startup, WarnsOfAMissingLibraryAndThenOffersTheLastLocation) {
    LeaveRecoveryFile();
    g_xprecStatus = XprecStatus::Missing;
    // The answers are used up in order, so the warning has to come before the question about
    // recovery.
    ExpectMessage("The library libxprec.so could not be loaded");
    ExpectMessage("not closed properly", QMessageBox::Yes);
    OpenWindow();
    EXPECT_EQ(g_engine.GetCenterIm(), "0.125");
    EXPECT_THAT(StatusText(1), testing::StartsWith("Zoom:8"));
}

TEST_F(Startup, WarnsOfAnOldLibraryAndRecoversNothingUnasked) {
    LeaveRecoveryFile();
    g_xprecStatus = XprecStatus::Outdated;
    ExpectMessage("The library libxprec.so is old");
    ExpectMessage("not closed properly", QMessageBox::No);
    OpenWindow();
    EXPECT_EQ(g_engine.GetCenterIm(), "0");
}

TEST_F(Startup, EachRunningInstanceHasARecoveryFileOfItsOwn) {
    const auto usual = m_folder / "zuvrak.rec";
    auto first = ClaimRecoveryFile(usual);
    EXPECT_EQ(g_recoveryPath, usual);
    LeaveRecoveryFile();
    // The first claim is still held, so the second has to move on to a numbered name.
    auto second = ClaimRecoveryFile(usual);
    EXPECT_EQ(g_recoveryPath, m_folder / "zuvrak-2.rec");
    LeaveRecoveryFile();

    // The first ends normally, the second doesn't.
    remove(usual);
    first.reset();
    second.reset();
    // The usual name is free again but has no file, while zuvrak-2.rec still holds a location. The
    // leftover file wins, so that it can be offered for recovery.
    const auto third = ClaimRecoveryFile(usual);
    EXPECT_EQ(g_recoveryPath, m_folder / "zuvrak-2.rec");
}

TEST_F(Startup, TheRecoveryFileGoesWhereItCanBeWritten) {
    EXPECT_EQ(RecoveryPathFor(m_folder / "zuvrak"), m_folder / "zuvrak.rec");
    // The folder gone.2 was never made, so the path falls back to the state folder, which has to
    // exist by the time the path is returned.
    EXPECT_EQ(RecoveryPathFor(m_folder / "gone.2/zuvrak"), m_home / "XDG_STATE_HOME/zuvrak.rec");
    EXPECT_TRUE(is_directory(m_home / "XDG_STATE_HOME"));
}

}  // namespace
