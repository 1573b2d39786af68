// The mouse and the view keys. At first the area is 640 × 360 with 0 in its middle, and 90 pixels make 1.

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <climits>
#include <numbers>

#include "engine/fractal_engine.h"
#include "tests/ui/window_fixture.h"
#include "ui/window/image_area.h"
#include "ui/window/rendering.h"
#include "ui/window/zoom_animation.h"
#include "util/number_text.h"

namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::StartsWith;

class Navigation : public WindowTest {
protected:
    // Centre and zoom, once the render is done.
    static std::array<double, 3> View() {
        Settle();
        // The lower edge minus the upper one, taken as rows 2 and 0 of a picture 2 high, gives the
        // height of the view. At the start that is 360 / 90 = 4, so the zoom is 1.
        const double height =
            LeadingReal(g_engine.GetPixelIm(1, 2, 2, 2)) - LeadingReal(g_engine.GetPixelIm(1, 0, 2, 2));
        return {LeadingReal(g_engine.GetCenterRe()), LeadingReal(g_engine.GetCenterIm()), 4 / height};
    }

    static auto Is(double re, double im, double zoom) {
        return ElementsAre(DoubleNear(re, 1e-6), DoubleNear(im, 1e-6), DoubleNear(zoom, 1e-6));
    }

    static void Paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        PressKey(Qt::Key_V);
    }
};

TEST_F(Navigation, WithAnimationAClickStaysAndCtrlClickZooms) {
    Click(Qt::LeftButton, {230, 180});
    EXPECT_THAT(View(), Is(0, 0, 1));

    // x 230 is 90 pixels left of the middle, so the centre moves to −1; the zoom goes up by the
    // default size of 4.
    Click(Qt::LeftButton, {230, 180}, Qt::ControlModifier);
    EXPECT_TRUE(g_animationRunning);
    EXPECT_THAT(View(), Is(-1, 0, 4));
    EXPECT_GE(g_engine.GetIterations(), 3000);
    EXPECT_THAT(StatusText(1), testing::MatchesRegex(R"(Zoom:4(\.0)? T:00:..:..\.... Done Ref: 1)"));
    EXPECT_THAT(StatusText(0), StartsWith("100% R:"));
    // The animation's last frame has given way to the render.
    EXPECT_EQ(Screenshot().pixel(100, 50), g_engine.GetBitmap().Row(50)[100]);

    // At zoom 4 a unit is 360 pixels, so 90 below the middle is 0.25.
    Click(Qt::RightButton, {320, 270});
    EXPECT_THAT(View(), Is(-1, 0.25, 1));
}

TEST_F(Navigation, WithoutAnimationTheBoxZoomsWhereItIsReleased) {
    Choose(IDM_ANIMATE_ZOOM);
    // Keeps the iterations at 200, which is checked after the zoom.
    Choose(IDM_USE_AUTO_ITERATIONS);
    PressKey(Qt::Key_2, Qt::ControlModifier);
    const QImage plain = Screenshot();

    PressMouse(Qt::LeftButton, {100, 100});
    MoveMouse({410, 180});
    // At zoom size 2 the box is half the window, 320 × 180 about the pointer. Its left edge is at
    // 410 − 160 = 250, and its outline inverts the colours there.
    EXPECT_EQ(Screenshot().pixel(250, 150), plain.pixel(250, 150) ^ 0xFFFFFF);
    EXPECT_THAT(StatusText(2), StartsWith(Format("I:%d <410,180> S:", g_engine.GetIterationAt(410, 180))));
    PressKey(Qt::Key_Escape);
    ReleaseMouse(Qt::LeftButton, {410, 180});
    EXPECT_THAT(View(), Is(0, 0, 1));
    EXPECT_EQ(Screenshot(), plain);

    Drag(Qt::LeftButton, {100, 100}, {410, 180});
    EXPECT_THAT(View(), Is(1, 0, 2));
    EXPECT_EQ(g_engine.GetIterations(), 200);

    // Zoom 2 makes 180 pixels a unit, so x 140 is 1 − 180 / 180 = 0. Without animation this point
    // becomes the centre instead of staying under the pointer.
    TurnWheel({140, 180}, -1);
    EXPECT_THAT(View(), Is(0, 0, 1));
}

TEST_F(Navigation, TheRectangleTakesTheImagesShape) {
    Click(Qt::RightButton, {400, 200}, Qt::ControlModifier);
    EXPECT_THAT(View(), Is(0, 0, 1));

    PressMouse(Qt::RightButton, {400, 200}, Qt::ControlModifier);
    MoveMouse({500, 300});
    PressKey(Qt::Key_Escape);
    ReleaseMouse(Qt::RightButton, {500, 300});
    EXPECT_THAT(View(), Is(0, 0, 1));

    // Up and to the left; 90 high makes it 160 wide.
    Drag(Qt::RightButton, {310, 180}, {300, 90}, Qt::ControlModifier);
    // The box spans 150 to 310 by 90 to 180, with its middle at 230, 135: 90 pixels left of the
    // centre and 45 above it. The zoom is 360 / 90 = 4.
    EXPECT_THAT(View(), Is(-1, -0.5, 4));
}

TEST_F(Navigation, TheWheelKeepsThePointUnderThePointerAndABurstCountsOnce) {
    TurnWheel({140, 90}, 5);
    // The point under the pointer is −2, −1. At zoom 2 it lies 1 and 0.5 from the centre, which
    // gives −1, −0.5; five notches counted singly would have zoomed further.
    EXPECT_THAT(View(), Is(-1, -0.5, 2));

    MoveMouse({140, 90});
    PressKey(Qt::Key_Minus);
    EXPECT_THAT(View(), Is(0, 0, 1));

    // A step asked for during an animation follows it.
    PressKey(Qt::Key_Plus);
    // Waits until the first step has begun, so that the second arrives during its animation.
    WaitUntil([] { return !IsActionWaiting(); });
    PressKey(Qt::Key_Equal);
    EXPECT_THAT(View(), Is(-1.5, -0.75, 4));
}

TEST_F(Navigation, PanningAndArrowsMoveTheView) {
    const QImage before = Screenshot();
    PressMouse(Qt::LeftButton, {300, 200});
    MoveMouse({390, 155});
    // The picture follows the pointer, 90 right and 45 up, before the button is released.
    EXPECT_EQ(Screenshot().copy(90, 0, 500, 300), before.copy(0, 45, 500, 300));
    ReleaseMouse(Qt::LeftButton, {390, 155});
    EXPECT_THAT(View(), Is(-1, 0.5, 1));

    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Up, Qt::ControlModifier);
    // Ctrl+Up moves by one whole height, 4 units, from 0.5 to −3.5; Down without Ctrl leaves the
    // view alone.
    EXPECT_THAT(View(), Is(-1, -3.5, 1));
    PressKey(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_THAT(View(), Is(-1 + 640.0 / 90, -3.5, 1));
}

TEST_F(Navigation, ClicksMeanTheSameInAnImageOfAnotherSize) {
    ExpectDialogFilled("Size", {{1000, "320"}});
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(ImageSize(), QSize(320, 180));

    // Positions count in window pixels though the image has half as many across: 90 of them are
    // still 1, not 2.
    Drag(Qt::LeftButton, {300, 200}, {390, 200});
    Click(Qt::LeftButton, {320, 270}, Qt::ControlModifier);
    EXPECT_THAT(View(), Is(-1, 1, 4));

    PressKey(Qt::Key_F5);
    EXPECT_EQ(ImageSize(), QSize(640, 360));
}

TEST_F(Navigation, RotatingTurnsThePictureWithThePointer) {
    const QPoint needle(185, 180);  // −1.5, in the set
    const int inside = g_engine.GetIterations();
    ASSERT_EQ(g_engine.GetIterationAt(250, 180), inside);

    PressKey(Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(IsChecked(IDM_ROTATE));
    Drag(Qt::LeftButton, needle, {420, 80});
    Settle();
    EXPECT_FALSE(IsChecked(IDM_ROTATE));
    // From left of the centre to the upper right is 135 degrees clockwise.
    EXPECT_NEAR(g_rotate, 0.75 * std::numbers::pi, 1e-6);
    // The bulb about −1 now lies towards where the drag ended.
    EXPECT_EQ(g_engine.GetIterationAt(384, 116), inside);
    EXPECT_LT(g_engine.GetIterationAt(230, 180), inside);

    // On the vertical through the centre, and at the centre, a line has no slope.
    const struct {
        QPoint from, to;
        double quarterTurns;
    } drags[] = {
        {needle, {320, 80}, 1}, {{400, 180}, {320, 80}, -1}, {{320, 80}, {400, 180}, 1}, {{320, 180}, {320, 180}, 0}};
    for (const auto& drag : drags) {
        // The rotation is reset so that each angle starts from zero, and the mode is chosen anew
        // since a drag ends it.
        Choose(IDM_RESET_ROTATION);
        Choose(IDM_ROTATE);
        Drag(Qt::LeftButton, drag.from, drag.to);
        EXPECT_NEAR(g_rotate, drag.quarterTurns * std::numbers::pi / 2, 1e-6) << &drag - drags;
    }
}

TEST_F(Navigation, ADialogEndsTheDragUnderIt) {
    PressMouse(Qt::LeftButton, {300, 200});
    MoveMouse({390, 200});
    ExpectMessage("2.11.1");
    Choose(IDM_ABOUT);
    // The button was never released, yet the 90 pixels dragged so far count.
    EXPECT_THAT(View(), Is(-1, 0, 1));
    EXPECT_THAT(StatusText(1), testing::HasSubstr("Done"));
}

TEST_F(Navigation, AbsurdZoomSizesDoNoHarm) {
    ShrinkWindow();
    for (const char* size : {"1e300", "1e-300", "0.5"}) {
        ExpectDialogFilled("Find Minibrot", {{1000, size}});
        Choose(IDM_ZOOM_SIZE_CUSTOM);
        EXPECT_FALSE(IsChecked(IDM_ZOOM_SIZE_4));
        Click(Qt::LeftButton, {10, 10}, Qt::ControlModifier);
        Settle();
        Click(Qt::RightButton, {10, 10});
        Settle();
        // Only a finished render is asked for, whatever the view has become.
        EXPECT_THAT(StatusText(0), StartsWith("100%")) << size;
    }
}

TEST_F(Navigation, TheLocationTextCanBePastedBack) {
    GoTo("-0.75", "0.125", "8");
    QString text;
    ExpectDialog(QString::fromStdString(g_engine.GetZoomShortText()), [&](QDialog& dialog) {
        auto* view = dialog.findChild<QPlainTextEdit*>();
        ASSERT_TRUE(view);
        text = view->toPlainText();
        dialog.reject();
    });
    PressKey(Qt::Key_V, Qt::ControlModifier);

    PressKey(Qt::Key_N, Qt::ControlModifier);
    // Without its first line the text is no location and is passed over silently; with that line
    // but lacking a corner, it earns a message.
    Paste("R-Start:1\nR-Stop:2\nI-Start:1\nI-Stop:2\n");
    ExpectMessage("Invalid location");
    Paste("MANDELBROT:\nR-Start:1\nR-Stop:2\nI-Start:1\n");
    EXPECT_THAT(View(), Is(0, 0, 1));

    Paste(text);
    EXPECT_THAT(View(), Is(-0.75, 0.125, 8));
}

TEST_F(Navigation, RaisingTheIterationsSaturates) {
    GoTo("0", "0", "100", 10);
    // Ten times 1e9 is beyond INT_MAX, 2147483647, and has to stop there rather than overflow.
    RaiseIterations(1e9);
    EXPECT_EQ(g_engine.GetIterations(), INT_MAX);
}

}  // namespace
