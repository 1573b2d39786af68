// Skew and inflection: the warps, the help-line search, and both in the real window.

#include <QAbstractButton>
#include <QTest>
#include <cmath>
#include <complex>

#include "engine/fractal_engine.h"
#include "tests/ui/window_fixture.h"
#include "ui/dialogs/spin_edit.h"
#include "ui/qt_conversions.h"
#include "ui/skew/help_lines.h"
#include "ui/skew/view_stretch.h"
#include "ui/skew/warps.h"
#include "ui/window/image_area.h"
#include "ui/window/rendering.h"

namespace {

// ---- The warps

// Red is x and green is y; no pixel is black.
Bitmap Coordinates(int width, int height) {
    // Blue is 255 throughout, which keeps even pixel (0, 0) from being black. The casts keep eight
    // bits, so x and y can be read back only from a bitmap at most 256 wide and high.
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bitmap.Set(x, y, {255, static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x)});
        }
    }
    return bitmap;
}

// A stretch of 50 % squeezes the 200 columns into the middle 100, which are 50 to 149, and leaves
// black beside them.
TEST(SkewPreview, TurnsAndThenStretches) {
    Bitmap bitmap = Coordinates(200, 100);
    SkewPreview(bitmap, {50, 90});
    for (const int x : {0, 49, 150, 199}) EXPECT_EQ(bitmap.Get(x, 50), ColorBGR{}) << x;
    // The turn must not leave black here. Column 50 is 50 left of the centre, so it was 100 left
    // before the stretch and 100 down before the turn. That is below the picture, and still it has
    // to show a colour.
    for (const int x : {50, 149}) EXPECT_NE(bitmap.Get(x, 50), ColorBGR{}) << x;
    // 10 to the right and 30 down was 20 and 30 before the stretch, and 30 to the right and 20 up before the turn.
    EXPECT_NEAR(bitmap.Get(110, 80).red, 130, 1);
    EXPECT_NEAR(bitmap.Get(110, 80).green, 30, 1);
}

// The tested pixel is 20 right of and 15 above the centre, so 25 away from it. Even at 150 % it
// moves to at most 37.5 away, less than the 50 rows on either side, so it isn't cut off on the
// way.
TEST(SkewPreview, IsUndoneByUnskewPreview) {
    for (const Skew skew : {Skew{100, 0}, Skew{150, 20}, Skew{60, -130}}) {
        Bitmap bitmap = Coordinates(200, 100);
        SkewPreview(bitmap, skew);
        UnskewPreview(bitmap, skew);
        EXPECT_NEAR(bitmap.Get(120, 35).red, 120, 2) << skew.stretchPercent;
        EXPECT_NEAR(bitmap.Get(120, 35).green, 35, 2) << skew.stretchPercent;
    }
}

TEST(SkewPreview, SurvivesAnyStretch) {
    for (const double percent : {-50.0, 0.0, 1e-300, 1e300}) {
        Bitmap bitmap = Coordinates(20, 10);
        UnskewPreview(bitmap, {percent, 10});
        SkewPreview(bitmap, {percent, 10});
        EXPECT_EQ(bitmap.Bounds(), (Rect{0, 0, 20, 10}));
    }
}

// With the offset from the inflection point taken as a complex number d, a pixel shows the source
// at the point minus d² / 100. For (90, 50) d is 40 - 20i and d² is 1200 - 1600i, so the source is
// (50 - 12, 70 + 16) = (38, 86). Opposite offsets have the same square, which is why (100, 70) and
// (0, 70) both show (25, 70).
TEST(InflectionPreview, DoublesTheAngleAndSquaresTheRadius) {
    Bitmap bitmap = Coordinates(160, 120);  // half its diagonal is 100
    InflectionPreview(bitmap, 50, 70);
    const struct {
        QPoint pixel, source;
    } cases[] = {{{50, 70}, {50, 70}}, {{100, 70}, {25, 70}}, {{0, 70}, {25, 70}},
                 {{50, 20}, {75, 70}}, {{80, 100}, {50, 52}}, {{90, 50}, {38, 86}}};
    for (const auto& [pixel, source] : cases) {
        const ColorBGR shown = bitmap.Get(pixel.x(), pixel.y());
        EXPECT_EQ(QPoint(shown.red, shown.green), source) << pixel.x() << ", " << pixel.y();
    }
    // 80 to the right becomes 64 to the left, so the source x is 50 - 64 = -14, off the picture.
    EXPECT_EQ(bitmap.Get(130, 70), ColorBGR{});
}

// ---- The help lines

// From one corner, in these directions.
HelpLines LinesAt(double firstDegrees, double secondDegrees) {
    const auto end = [](double degrees) {
        const auto point = std::polar(100.0, degrees * g_pi / 180);
        return Offset{point.real(), point.imag()};
    };
    return {{{}, end(firstDegrees), {}, end(secondDegrees)}};
}

double AngleUnder(const HelpLines& lines, const Skew& skew) {
    return MeasureLines(Skewed(lines, skew)).value_or(LineMeasurement{}).degree;
}

TEST(HelpLines, AreMeasured) {
    const struct {
        HelpLines lines;
        double degree, ratio;
        Offset crossing;
    } cases[] = {
        {{{{-10, 5}, {30, 5}, {7, 0}, {7, 20}}}, 90, 2, {7, 5}},
        {{{{0, 0}, {30, 40}, {0, 0}, {-30, 40}}}, 73.74, 1, {0, 0}},
        {{{{30, 40}, {15, 20}, {100, 0}, {50, 0}}}, 53.13, 0.5, {0, 0}},
        {{{{0, 10}, {10, 10}, {20, 0}, {30, -10}}}, 135, 0.707, {10, 10}},
    };
    // The ratio is the first length over the second, and the angle is taken at the crossing,
    // between the arms on which the lines were drawn. In the last case one arm goes left from (10,
    // 10) and the other up and right, which makes 135 degrees and not 45. The third case crosses
    // beyond both lines, so they count as endless.
    for (const auto& c : cases) {
        const auto measured = MeasureLines(c.lines);
        const auto crossing = Intersection(c.lines);
        ASSERT_TRUE(measured && crossing) << c.degree;
        EXPECT_NEAR(measured->degree, c.degree, 0.01);
        EXPECT_NEAR(measured->ratio, c.ratio, 0.001);
        EXPECT_NEAR(std::hypot(crossing->x - c.crossing.x, crossing->y - c.crossing.y), 0, 1e-9) << c.degree;
    }
    EXPECT_FALSE(MeasureLines({{{1, 2}, {3, 4}, {5, 5}, {5, 5}}}));
}

TEST(HelpLines, TheSearchStepsMoreFinelyNearTheRightAngle) {
    const struct {
        double first, second, stretch, turn;
        bool finished;
    } cases[] = {
        {50, 130, 102.5, 0.2, false},       {40, 140, 97.5, 0.2, false}, {46.5, 133.5, 101.25, 0.1, false},
        {45.4, 134.6, 100.625, 0.05, true}, {44.9, 135.1, 100, 0, true},  // every step toward 90 would pass it
    };
    // The angles are 80, 100, 87, 89.2 and 90.2 degrees. Being 10, 3 and 0.8 degrees off gives
    // steps of 2.5, 1.25 and 0.625 % of stretch. The lines lie evenly about the vertical, so a
    // wider picture opens the angle, and an angle below 90 asks for more than 100 %.
    for (const auto& c : cases) {
        const SearchStep step = StepTowardRightAngle(LinesAt(c.first, c.second), {});
        EXPECT_DOUBLE_EQ(step.skew.stretchPercent, c.stretch) << c.first;
        EXPECT_LE(std::abs(step.skew.degrees), c.turn) << c.first;
        EXPECT_EQ(step.finished, c.finished) << c.first;
    }
}

TEST(HelpLines, TheSearchReachesTheRightAngle) {
    for (const auto& [first, second] : {std::pair{10, 50}, {20, 170}, {60, 100}, {100, 130}, {0, 45}, {30, 90}}) {
        const HelpLines lines = LinesAt(first, second);
        SearchStep step;
        // The lines stay as drawn and only the skew is carried from step to step. The limit makes
        // a search that never finishes fail instead of hang.
        for (int i = 0; i < 1000 && !step.finished; ++i) step = StepTowardRightAngle(lines, step.skew);
        EXPECT_TRUE(step.finished) << first;
        EXPECT_NEAR(AngleUnder(lines, step.skew), 90.5, 1) << first << " and " << second;
    }
}

// ---- The window

constexpr int STRETCH = 1000;
constexpr int ROTATE = 1009;
constexpr int RESET = 1012;
constexpr int HELP_LINES = 1016;

// The share of the middle of two pictures in which one shows the black inside of the set and the other doesn't.
double Mismatch(const QImage& a, const QImage& b) {
    const auto inside = [](QRgb color) { return qGray(color) < 8; };
    // For 640 by 360 this is 213 by 180 pixels from (213, 90). Both pictures must be equally
    // large, since b is read at positions worked out from a.
    const QRect middle(a.width() / 3, a.height() / 4, a.width() / 3, a.height() / 2);
    double differing = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x)
            differing += inside(a.pixel(x, y)) != inside(b.pixel(x, y));
    }
    return differing / (middle.width() * middle.height());
}

class SkewLocation : public WindowTest {
protected:
    // The answer is registered before Ctrl+K opens the dialog. The tests read what their callbacks
    // stored as soon as this returns, so the dialog has to be finished by then.
    void WithDialog(std::function<void(QDialog&)> use) {
        ExpectDialog("Skew location", std::move(use));
        PressKey(Qt::Key_K, Qt::ControlModifier);
        Settle();
    }

    // The dialog holds the mouse, so it gets the clicks on the picture.
    static void ClickOnPicture(QDialog& dialog, QPoint point) {
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.mapFromGlobal(g_imageArea->mapToGlobal(point)));
    }

    // The first two points make one line and the last two the other. The fourth click unchecks the
    // button and starts the search, and the stretch and rotation are final only once the button
    // has its old text back.
    static void DrawHelpLines(QDialog& dialog, const std::array<QPoint, 4>& points) {
        auto& button = Control<QAbstractButton>(dialog, HELP_LINES);
        button.click();
        for (const QPoint point : points) ClickOnPicture(dialog, point);
        EXPECT_FALSE(button.isChecked());
        EXPECT_EQ(button.text(), "Working");
        WaitUntil([&] { return button.text() == "Help lines"; });
    }
};

TEST_F(SkewLocation, OkRendersWhatThePreviewShowed) {
    Render({1280, 720});
    Settle();
    // The second round starts from the view that the first one left, so it also shows that typed
    // values are absolute: -60 after 35 ends at -60, not at -25.
    for (const auto& [stretch, degrees] : {std::pair{"140", "35"}, {"80", "-60"}}) {
        const QImage before = Screenshot();
        QImage preview;
        WithDialog([&, stretch = stretch, degrees = degrees](QDialog& dialog) {
            EXPECT_LT(Mismatch(Screenshot(), before), 0.04);
            TypeInto(dialog, STRETCH, stretch);
            TypeInto(dialog, ROTATE, degrees);
            preview = Screenshot();
            ClickControl(dialog, ID_OK);
        });
        EXPECT_GT(Mismatch(preview, before), 0.1);
        EXPECT_LT(Mismatch(preview, Screenshot()), 0.04);
    }
    // Unstretched, the height for a width of 640 is 640 · 720 / 1280 = 360, and 80 % of that is
    // 288.
    EXPECT_DOUBLE_EQ(g_engine.GetRatioHeight(), 288);
    EXPECT_DOUBLE_EQ(g_rotate, -g_pi / 3);
    EXPECT_EQ(ImageSize(), QSize(1280, 720));
}

TEST_F(SkewLocation, CancelLeavesViewAndImageAsTheyWere) {
    // For an image of 200 by 150 the unstretched ratio is 640 by 480, so 960 is a stretch of 200
    // %. The rotation is 45 degrees, which one step up makes 46.
    g_engine.SetRatio(640, 960);
    g_rotate = g_pi / 4;
    Render({200, 150});
    Settle();
    const Bitmap image = g_engine.GetBitmap();
    const QImage shown = Screenshot();

    WithDialog([&](QDialog& dialog) {
        Control<SpinEdit>(dialog, ROTATE).stepUp();
        EXPECT_EQ(GetControlText(&Control(dialog, STRETCH)), "200.0000");
        EXPECT_EQ(GetControlText(&Control(dialog, ROTATE)), "46.0000");
        ClickControl(dialog, RESET);
        EXPECT_EQ(GetDlgItemDouble(&dialog, STRETCH), 100);
        EXPECT_EQ(GetDlgItemDouble(&dialog, ROTATE), 0);
        EXPECT_NE(Screenshot(), shown);
        ClickControl(dialog, ID_CANCEL);
    });
    EXPECT_EQ(g_engine.GetRatioHeight(), 960);
    EXPECT_EQ(g_rotate, g_pi / 4);
    EXPECT_TRUE(g_engine.GetBitmap() == image);
    EXPECT_EQ(Screenshot(), shown);
}

TEST_F(SkewLocation, UnusableValuesAreNeitherPreviewedNorApplied) {
    const struct {
        int box;
        const char *text, *message;
    } cases[] = {{STRETCH, "0", "stretch"},
                 {STRETCH, "-20", "stretch"},
                 {STRETCH, "", "stretch"},
                 {STRETCH, "1e300", "stretch"},
                 {ROTATE, "1e999", "rotation"}};
    WithDialog([&](QDialog& dialog) {
        const QImage shown = Screenshot();
        for (const auto& c : cases) {
            // Reset clears the previous bad value, so that only one box is wrong at a time and the
            // picture is again the one first shown.
            ClickControl(dialog, RESET);
            SetControlText(&Control(dialog, c.box), c.text);
            EXPECT_EQ(Screenshot(), shown) << c.text;
            ExpectMessage(c.message);
            ClickControl(dialog, ID_OK);
            ASSERT_TRUE(dialog.isVisible()) << c.text;
        }
        ClickControl(dialog, ID_CANCEL);
    });
    EXPECT_EQ(ViewStretchPercent(), 100);
}

TEST_F(SkewLocation, HelpLinesBecomePerpendicular) {
    WithDialog([](QDialog& dialog) {
        TypeInto(dialog, STRETCH, "200");
        // They are 80 wide for 50 high, so they are perpendicular at 200 · 50 / 80 = 125 %.
        DrawHelpLines(dialog, {{{240, 130}, {400, 230}, {240, 230}, {400, 130}}});
        // Both have moved with the picture, and still cross at its centre.
        EXPECT_EQ(Screenshot().pixelColor(320, 180), QColor(Qt::red));
        // From 200 % to 125 % the end that was 80 left of the centre comes to about 50 left of it,
        // near x = 270.
        EXPECT_NE(Screenshot().pixelColor(240, 130), QColor(Qt::blue));
        ClickControl(dialog, ID_OK);
    });
    // An angle of 91.5 degrees would still do for the search. The tangent of half of it is 1.027,
    // which makes 128.3 %, so the tolerance has to be wider than 3.
    EXPECT_NEAR(ViewStretchPercent(), 125, 4);
    EXPECT_NE(Screenshot().pixelColor(320, 180), QColor(Qt::red));
}

TEST_F(SkewLocation, HelpLinesThatDoNotCrossChangeNothing) {
    WithDialog([](QDialog& dialog) {
        TypeInto(dialog, STRETCH, "70");
        TypeInto(dialog, ROTATE, "33");
        // Both lines run 200 across and 70 down, so they are parallel. In the next pair the second
        // line is a single point.
        DrawHelpLines(dialog, {{{100, 100}, {300, 170}, {120, 200}, {320, 270}}});
        DrawHelpLines(dialog, {{{100, 100}, {300, 170}, {120, 200}, {120, 200}}});
        EXPECT_EQ(GetDlgItemDouble(&dialog, STRETCH), 70);
        EXPECT_EQ(GetDlgItemDouble(&dialog, ROTATE), 33);

        // A click beside the picture gives the mouse back.
        ClickControl(dialog, HELP_LINES);
        ClickOnPicture(dialog, {-20, 100});
        EXPECT_FALSE(Control<QAbstractButton>(dialog, HELP_LINES).isChecked());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        ClickControl(dialog, ID_CANCEL);
    });
}

using ShowInflection = WindowTest;

TEST_F(ShowInflection, FollowsThePointerOnTopOfTheStoredPoints) {
    const Bitmap image = g_engine.GetBitmap();
    // Each warp works on the result of the one before, so the order counts: stored points first,
    // the pointer last.
    const auto shows = [&](std::initializer_list<QPoint> points) {
        Bitmap expected = image;
        for (const QPoint point : points) InflectionPreview(expected, point.x(), point.y());
        return ToBitmap(Screenshot()) == expected;
    };

    MoveMouse({200, 150});
    PressKey(Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(IsChecked(IDM_SHOW_INFLECTION));
    EXPECT_TRUE(shows({{200, 150}}));
    MoveMouse({250, 190});
    EXPECT_TRUE(shows({{250, 190}}));
    // This stores (250, 190), where the pointer is, and the next move adds a second warp on top of
    // it.
    PressKey(Qt::Key_X, Qt::ControlModifier);
    MoveMouse({330, 100});
    EXPECT_TRUE(shows({{250, 190}, {330, 100}}));

    Choose(IDM_SHOW_INFLECTION);
    EXPECT_TRUE(shows({}));
    // Switching off and on again has dropped the stored point, so only the pointer's warp is left.
    Choose(IDM_SHOW_INFLECTION);
    EXPECT_TRUE(shows({{330, 100}}));

    GoTo("-0.75", "0.1", "10");
    // Taken anew, because image still holds the picture from before the change of place.
    Bitmap next = g_engine.GetBitmap();
    InflectionPreview(next, 330, 100);
    EXPECT_TRUE(ToBitmap(Screenshot()) == next);
}

}  // namespace
