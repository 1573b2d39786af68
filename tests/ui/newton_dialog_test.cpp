/*
 * Drives the Newton-Raphson dialog as a user would, with menu commands, keys and clicks on a small
 * window, and reads the outcome from g_engine. A test places the view, starts the mode, picks
 * options in g_newtonDialog and clicks the image, which starts the search. AwaitEnd then waits for
 * the dialog to go before the view is checked. Handlers for message boxes are set up before the
 * click, as a box can come up at any time after it.
 */
#include "ui/newton/newton_dialog.h"

#include <QAbstractButton>
#include <QTest>

#include "engine/fractal_engine.h"
#include "tests/ui/window_fixture.h"
#include "ui/window/image_area.h"

namespace {

using testing::MatchesRegex;
using testing::StartsWith;

constexpr int STATUS = 1000;
constexpr int PERIOD = 1001;
constexpr int DISPLAY_RESULT = 1017;
constexpr int MINIBROT = 1025;
constexpr int THREE_QUARTERS = 1026;
constexpr int FIFTEEN_SIXTEENTHS = 1035;

class NewtonDialog : public WindowTest {
protected:
    void SetUp() override { OpenSmallWindow(); }

    // Dereferences g_newtonDialog, so it may be called only while the dialog is open.
    static std::string Text(int id) { return GetControlText(&Control(*g_newtonDialog, id)); }
    static QPoint BesideCenter() { return CenterOf(ImageAreaSize()) + QPoint(11, 7); }

    static void AwaitEnd() {
        WaitUntil([] { return !FindWindow("Newton-Raphson Zooming"); });
        Settle();
        // With the item left checked, the next Choose would end the mode instead of starting it.
        EXPECT_FALSE(IsChecked(IDM_NEWTON_RAPHSON_ZOOMING));
    }

    // Inside the main cardioid the corners neither escape nor ever surround the origin.
    static void StartEndlessSearch() {
        Choose(IDM_NEWTON_RAPHSON_ZOOMING);
        Click(Qt::LeftButton, BesideCenter());
        // Once this text shows, the search is running, so what the caller does next hits it midway
        // and not before its start.
        WaitUntil([] { return Text(STATUS).starts_with("Finding period, "); });
    }

    // The whole set at a zoom of 0.25 covers a little under 1 % of the image.
    static void ExpectMinibrotInView() {
        const int width = g_engine.GetWidth(), height = g_engine.GetHeight();
        const auto inside = [](int x, int y) { return g_engine.GetIterationAt(x, y) >= g_engine.GetIterations(); };
        int count = 0;
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) count += inside(x, y);
        }
        EXPECT_TRUE(inside(width / 2, height / 2));
        // The bounds are 0.2 % and 1 % of the pixels: of 200 by 100, between 41 and 199 must be
        // inside. Too shallow a view falls below the first, too deep a one exceeds the second.
        EXPECT_GT(count, width * height / 500);
        EXPECT_LT(count, width * height / 100);
    }
};

TEST_F(NewtonDialog, AClickLandsOnTheMinibrot) {
    GoTo("-1.76", "0", "8", 1001);
    PressKey(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(IsChecked(IDM_NEWTON_RAPHSON_ZOOMING));
    ClickControl(*g_newtonDialog, DISPLAY_RESULT);
    // Runs while the Newton dialog is still open, as it reads the period field there.
    ExpectDialog("Result", [](QDialog& box) {
        EXPECT_THAT(static_cast<QMessageBox&>(box).text().toStdString(),
                    MatchesRegex("Time: 00:00:[0-9]{2}\\.[0-9]{3}\\.0[0-9]{4}\nPeriod: 3"));
        EXPECT_EQ(Text(PERIOD), "3");
        box.accept();
    });
    Click(Qt::LeftButton, CenterOf(ImageAreaSize()) + QPoint(4, 3), Qt::ControlModifier);
    AwaitEnd();

    EXPECT_THAT(g_engine.GetCenterRe(), StartsWith("-1.754877666"));
    // The minibrot of period 3 has a size of about 0.019, and 0.25 / 0.019 gives 13.
    EXPECT_EQ(g_engine.GetZoomText(), "13");
    EXPECT_EQ(g_engine.GetIterations(), 1501);
    ExpectMinibrotInView();
}

TEST_F(NewtonDialog, ADeepMinibrotShowsToo) {
    OpenFile(LOCATIONS_FOLDER "/glitches-double.zvr");
    Choose(IDM_NEWTON_RAPHSON_ZOOMING);
    Click(Qt::LeftButton, BesideCenter());
    AwaitEnd();
    EXPECT_THAT(g_engine.GetZoomText(), MatchesRegex("3\\.287[0-9]*E121"));
    ExpectMinibrotInView();
}

TEST_F(NewtonDialog, KeepsTheBehaviourOfTheLastSearch) {
    GoTo("-1.76", "0", "4");
    Choose(IDM_NEWTON_RAPHSON_ZOOMING);
    // Holds only if nothing earlier has chosen another behaviour, because the dialog keeps the
    // last choice.
    EXPECT_TRUE(Control<QAbstractButton>(*g_newtonDialog, MINIBROT).isChecked());
    ClickControl(*g_newtonDialog, FIFTEEN_SIXTEENTHS);
    Click(Qt::LeftButton, BesideCenter());
    AwaitEnd();
    EXPECT_THAT(g_engine.GetCenterRe(), StartsWith("-1.754877666"));
    // 13^(15/16) is about 11, which goes down to the next power of two, 8.
    EXPECT_EQ(g_engine.GetZoomText(), "8");

    Choose(IDM_NEWTON_RAPHSON_ZOOMING);
    EXPECT_TRUE(Control<QAbstractButton>(*g_newtonDialog, FIFTEEN_SIXTEENTHS).isChecked());
    ClickControl(*g_newtonDialog, ID_CANCEL);
    AwaitEnd();
}

TEST_F(NewtonDialog, AFailureIsReportedAndChangesNothing) {
    const struct {
        const char *name, *re, *zoom;
        int behaviour;
    } cases[] = {
        {"no minibrot", "2", "1000", MINIBROT},
        // Three quarters of the way to the minibrot at 13 is a zoom of 4.
        {"a result shallower than the view", "-1.72", "8", THREE_QUARTERS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GoTo(c.re, "0", c.zoom);
        const std::string before = g_engine.GetInfoText();
        Choose(IDM_NEWTON_RAPHSON_ZOOMING);
        // Set in each round, since the dialog would otherwise open with the choice of the round
        // before.
        ClickControl(*g_newtonDialog, c.behaviour);
        ExpectMessage("Could not apply Newton-Raphson\nYou may zoom in a little and try again");
        Click(Qt::LeftButton, CenterOf(ImageAreaSize()));
        AwaitEnd();
        EXPECT_TRUE(AllAnswered());
        EXPECT_EQ(g_engine.GetInfoText(), before);
    }
}

TEST_F(NewtonDialog, EveryWayOfStoppingEndsTheModeQuietly) {
    GoTo("-0.3", "0.1", "1E20");
    const std::string before = g_engine.GetInfoText();
    const std::function<void()> ways[] = {
        [] { ClickControl(*g_newtonDialog, ID_CANCEL); },
        [] { QTest::keyClick(g_newtonDialog, Qt::Key_Escape); },
        [] { g_newtonDialog->close(); },
        [] { Choose(IDM_NEWTON_RAPHSON_ZOOMING); },
    };
    for (const auto& stop : ways) {
        StartEndlessSearch();
        EXPECT_EQ(Text(ID_CANCEL), "Stop");
        Click(Qt::LeftButton, {5, 5});  // ignored
        stop();
        // The mode must be over before the next round, whose Choose would otherwise stop it, as
        // the last of the ways does.
        AwaitEnd();
        EXPECT_EQ(g_engine.GetInfoText(), before);
    }
}

TEST_F(NewtonDialog, TheProgramCanCloseDuringASearch) {
    GoTo("-0.3", "0.1", "1E300");
    StartEndlessSearch();
    CloseWindow();
    // Closing the window must also end the search and destroy the dialog, which leaves this
    // pointer null.
    EXPECT_EQ(g_newtonDialog, nullptr);
}

}  // namespace
