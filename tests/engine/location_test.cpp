/*
 * Checks how a view is set, written as text, panned, zoomed, rotated and saved. Centres and zooms
 * go in and come out as text, since a deep view has far more digits than a double. The tests that
 * need no render share the global g_engine; those that start one make a HeadlessEngine of their
 * own.
 */
#include <gmock/gmock.h>

#include <cfloat>
#include <cmath>
#include <numbers>

#include "tests/support/headless_engine.h"
#include "tests/support/temp_folder.h"
#include "util/number_text.h"

namespace {

using testing::HasSubstr;

TEST(Location, ZoomTextsAreCutAndNeverFallBelowTheZoomGiven) {
    const struct {
        const char *zoom, *text, *shortText;
        int exponent;
    } cases[] = {
        {"1", "1", "1", 0},
        {"9.99", "9", "9.9", 0},
        {"10", "10", "1.0e001", 1},
        {"999.99", "999", "9.99e002", 2},
        {"1000", "1.00E3", "1.00e003", 3},
        {"12345", "1.234E4", "1.23e004", 4},
        {"3e20", "3.00000000000E20", "3.00e020", 20},
        {"7.1234567890129E5000", "7.12345678901E5000", "7.12e5000", 5000},
        {"3.5E15000", "3.5E+15000", "3.50e15000", 15000},
        {"0.3", "0.3", "0.3", 0},
        {"0.00123456789012345", "0.00123456789012", "0.0", 0},
        {"2.5E-7", "2.5E-7", "0.0", 0},
    };
    // Cutting needs a stored zoom that is not a hair too small: anything just below 1000 would
    // read 999 instead of 1.00E3.
    for (const auto& c : cases) {
        ASSERT_TRUE(g_engine.SetPosition("-0.75", "0.1", c.zoom)) << c.zoom;
        EXPECT_EQ(g_engine.GetZoomText(), c.text);
        EXPECT_EQ(g_engine.GetZoomShortText(), c.shortText);
        EXPECT_EQ(g_engine.GetZoomExponent(), c.exponent);
    }
}

TEST(Location, EveryWayOfWritingANumberGivesTheSameCentre) {
    for (const char* re : {"0.0125", "+.0125", " 1.25E-2\r\n", "12.5e-3", "0.000125E+2"}) {
        ASSERT_TRUE(g_engine.SetPosition(re, "-0", "1")) << re;
        EXPECT_EQ(g_engine.GetCenterRe(), "0.0125") << re;
        EXPECT_EQ(g_engine.GetCenterIm(), "0");
    }
}

TEST(Location, WhatIsNoViewIsRefusedAndChangesNothing) {
    // The view that an engine starts with. The last check compares with it, so g_engine must be in
    // that view when this test begins.
    const std::string start = "MANDELBROT:\nR-Start:-2\nR-Stop:2\nI-Start:-2\nI-Stop:2\nMax-Iter:200\n";
    for (const char* bad : {"", "x", "NaN", "Inf", "1,5", "1e", "1e99999999999"}) {
        EXPECT_FALSE(g_engine.SetPosition(bad, "0", "1")) << bad;
        EXPECT_FALSE(g_engine.SetPosition("0", bad, "1")) << bad;
        EXPECT_FALSE(g_engine.SetPosition("0", "0", bad)) << bad;
    }
    // 1e-8 and 1e20001 lie just beyond the limits 1E-7 and 1E+20000.
    for (const char* zoom : {"0", "-1", "1e-8", "1e20001"}) EXPECT_FALSE(g_engine.SetPosition("0", "0", zoom)) << zoom;
    EXPECT_FALSE(g_engine.SetPosition("1e8", "0", "1"));
    EXPECT_FALSE(g_engine.SetPositionCorners(0, 1, 1, 1, 640, 360));
    EXPECT_FALSE(g_engine.SetPositionCorners(0, 1, 1, 0, 640, 360));
    EXPECT_FALSE(g_engine.SetPositionCorners(0, 1, 0, 1, 640, 0));
    EXPECT_FALSE(g_engine.SetRatio(0, 360));
    EXPECT_FALSE(g_engine.SetRatio(640, INFINITY));
    EXPECT_EQ(g_engine.GetInfoText(), start);
}

TEST(Location, ARefusalLeavesTheRenderRunning) {
    HeadlessEngine engine;
    ASSERT_TRUE(engine->SetPosition("0", "0", "100"));
    // Points this near 0 never leave, so with so many iterations the render is still busy at the
    // last check. Each refusal has to come before anything stops it.
    engine.Start(64, 36, 100'000'000);
    EXPECT_FALSE(engine->SetPositionCorners(0, 1, 60'000'000, 60'000'001, 64, 36));
    EXPECT_FALSE(engine->SetPositionCorners(0, 1, 1, 0, 64, 36));
    EXPECT_FALSE(engine->SetPosition("0", "0", "0"));
    EXPECT_TRUE(engine->IsRunning());
}

TEST(Location, TheRealExtentFollowsTheShape) {
    // The imaginary extent is kept, while the real one only gives the middle: a height of 4 at 200
    // × 100 makes a width of 8 around 1, hence −3 to 5.
    ASSERT_TRUE(g_engine.SetPositionCorners(0, 2, -1, 3, 200, 100));
    EXPECT_THAT(g_engine.GetInfoText(), HasSubstr("R-Start:-3\nR-Stop:5\nI-Start:-1\nI-Stop:3\n"));

    ASSERT_TRUE(g_engine.SetPosition("1", "0", "0.5"));
    ASSERT_TRUE(g_engine.SetRatio(100, 200));
    EXPECT_THAT(g_engine.GetInfoText(), HasSubstr("R-Start:-1\nR-Stop:3\nI-Start:-4\nI-Stop:4\n"));
}

TEST(Location, AWindowPointIsTurnedBackByTheRotation) {
    HeadlessEngine engine;
    ASSERT_TRUE(engine->SetPosition("1", "-1", "1"));
    g_rotate = std::numbers::pi / 2;
    ASSERT_TRUE(engine.Render(16, 9, 10));
    EXPECT_EQ(engine->GetPixelRe(320, 180, 640, 360), "1");
    // The height of 4 covers 360 pixels, so 90 pixels are one unit. After the quarter turn, one
    // unit to the right lowers the imaginary part and one unit down raises the real part.
    EXPECT_NEAR(LeadingReal(engine->GetPixelRe(410, 180, 640, 360)), 1, 1e-12);
    EXPECT_NEAR(LeadingReal(engine->GetPixelIm(410, 180, 640, 360)), -2, 1e-12);
    EXPECT_NEAR(LeadingReal(engine->GetPixelRe(320, 270, 640, 360)), 2, 1e-12);
}

TEST(Location, ARenderedViewSurvivesSavingAtAnyDepth) {
    HeadlessEngine engine;
    const TempFolder folder;
    for (const char* zoom : {"0.3", "7E20", "3E5000", "9E19999"}) {
        ASSERT_TRUE(engine->SetPosition("-0.75", "0.1", zoom));
        ASSERT_TRUE(engine.Render(16, 9, 3));
        // Moving off the centre at the same zoom gives the centre more digits, which the file has
        // to keep.
        engine->ZoomAt(3, 7, 1, 16, 9, false);
        ASSERT_TRUE(engine.Wait());
        const std::string before = engine->GetInfoText();

        ASSERT_TRUE(engine->SaveParameterFile(folder / "view.zvr"));
        ASSERT_TRUE(engine->SetPosition("0", "0", "1"));
        ASSERT_TRUE(engine->OpenParameterFile(folder / "view.zvr"));
        EXPECT_TRUE(engine->GetInfoText() == before) << zoom;
    }
}

TEST(Location, AnImageOfOddSizePansByWholePixels) {
    HeadlessEngine engine;
    ASSERT_TRUE(engine->SetPosition("0", "0", "1"));
    ASSERT_TRUE(engine.Render(15, 9, 2));
    // The steps add up to 0, so the centre has to return. A pixel is 4 / 9 wide, so even a small
    // part of one lost to the odd size would exceed the tolerance.
    for (const int step : {0, 2, -1, -1}) engine->ZoomAt(7 + step, 4 - step, 1, 15, 9, true);
    ASSERT_TRUE(engine.Wait());
    EXPECT_NEAR(LeadingReal(engine->GetCenterRe()), 0, 1e-6);
    EXPECT_NEAR(LeadingReal(engine->GetCenterIm()), 0, 1e-6);
}

TEST(Location, ZoomingByAnyFactorStopsAtTheLimitsAndComesBack) {
    HeadlessEngine engine;
    ASSERT_TRUE(engine->SetPosition("-0.75", "0.1", "1"));
    ASSERT_TRUE(engine.Render(16, 10, 2));
    const auto zoom = [&](int x, double factor, int times) {
        for (int i = 0; i < times; ++i) engine->ZoomAt(x, 5, factor, 16, 10, true);
        EXPECT_TRUE(engine.Wait());
        EXPECT_TRUE(engine->IsValidPosition(engine->GetCenterRe(), engine->GetCenterIm(), engine->GetZoomText()));
        // Neighbouring pixels must still differ, which fails once the position has too few digits
        // for the zoom.
        EXPECT_TRUE(engine->GetPixelRe(1, 5, 16, 10) != engine->GetPixelRe(2, 5, 16, 10));
        return engine->GetZoomText();
    };
    EXPECT_EQ(zoom(8, 1e22, 3), "1.00000000000E66");
    EXPECT_EQ(engine->GetCenterRe(), "-0.75");
    // 70 steps suffice in both directions: DBL_MAX adds 308 decades each time, DBL_TRUE_MIN takes
    // away 323, and the whole range spans 20,007.
    EXPECT_EQ(zoom(3, DBL_MAX, 70), "1E+20000");
    EXPECT_EQ(zoom(8, DBL_TRUE_MIN, 70), "1E-7");
    EXPECT_EQ(zoom(8, 1e7, 1), "1");
    EXPECT_EQ(zoom(8, NAN, 1), "1");

    engine->ZoomAt(8, 5, 1e-9, 16, 10, false);
    // At the zoom limit 1e-7 a pixel is 4,000,000 wide, so this click aims far out and is held at
    // the largest centre allowed.
    for (int i = 0; i < 3; ++i) engine->ZoomAt(1'000'000, 5, 1, 16, 10, true);
    EXPECT_EQ(engine->GetCenterRe(), "50000000");
}

}  // namespace
