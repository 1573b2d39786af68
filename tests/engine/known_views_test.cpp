// Whole renders against direct iteration in high precision.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tests/support/headless_engine.h"
#include "util/number_text.h"

namespace {

// Pixels on the border may stay glitched, and guessed ones may be wrong.
constexpr double AGREEMENT = 0.95;

// NAME.zvr is a view, and NAME.expect lists "x y count" for some pixels of its 160 × 90 image.
class KnownView : public testing::TestWithParam<std::tuple<std::string, XprecStatus>> {};

TEST_P(KnownView, AgreesWithItsSamples) {
    const std::string stem = LOCATIONS_FOLDER "/" + std::get<0>(GetParam());
    // The library has to be loaded even for the runs that pretend otherwise, as the next line only
    // changes the status. A second view in one process passes this check only if the status was
    // put back in between.
    ASSERT_EQ(g_xprecStatus, XprecStatus::Loaded);
    g_xprecStatus = std::get<1>(GetParam());

    HeadlessEngine engine;
    ASSERT_TRUE(engine->SetPositionCorners(-2, 2, -2, 2, 160, 90));
    ASSERT_TRUE(engine->OpenParameterFile(stem + ".zvr"));
    ASSERT_TRUE(engine.Render(160, 90, engine->GetIterations()) && engine.SolveGlitches());

    int samples = 0;
    int agreeing = 0;
    std::ifstream file(stem + ".expect");
    std::string expected;
    for (int x = 0, y = 0; file >> x >> y >> expected; ++samples) {
        const int iteration = engine->GetIterationAt(x, y);
        // The fraction counts back from the next whole step in units of 1/256: iteration 33 with
        // fraction 64 is 33.75.
        const double count = iteration + 1 - engine->GetFractionAt(x, y) / 256.0;
        agreeing += expected == "inside" ? iteration == engine->GetIterations()
                                         : std::abs(count - LeadingReal(expected)) <= 0.25;
    }
    // Without a single sample, 0 ≥ 0.95 · 0 would let an unreadable list pass.
    ASSERT_GT(samples, 0);
    EXPECT_GE(agreeing, AGREEMENT * samples);
}

std::string NameOf(const testing::TestParamInfo<KnownView::ParamType>& view) {
    // GoogleTest takes only letters, digits and underscores in these names, so "glitches-80bit"
    // becomes "glitches_80bit". The status is left out because each suite has a prefix of its own
    // and a single status.
    std::string name = std::get<0>(view.param);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(WithLibrary, KnownView,
                         testing::Combine(testing::Values("glitches-double", "glitches-scaled", "glitches-80bit",
                                                          "minibrot", "type00-power2-e700-rotated",
                                                          "type00-power2-e5000", "type00-power3-e450",
                                                          "type00-power8-e320", "type00-power12-e20",
                                                          "type01-power2-e400-needle", "type43-power3-e320"),
                                          testing::Values(XprecStatus::Loaded)),
                         NameOf);

INSTANTIATE_TEST_SUITE_P(WithoutLibrary, KnownView,
                         testing::Combine(testing::Values("glitches-80bit", "type00-power2-e700-rotated",
                                                          "type00-power3-e450", "type01-power2-e400-needle",
                                                          "type43-power3-e320"),
                                          testing::Values(XprecStatus::Missing)),
                         NameOf);

// The two thresholds steer which arithmetic the engine uses, so one place can be rendered in
// several.
struct SmallView {
    const char* what;
    int type, power;
    const char *re, *im, *zoom;
    int iterations;
    int longDoubleThreshold;
    int floatExpThreshold = DEFAULT_FLOATEXP_THRESHOLD;
};

constexpr int WIDTH = 16;
constexpr int HEIGHT = 10;

// The steps after which zᵖ + c, folded first if asked, leaves the radius 2.
int DirectCount(const SmallView& view, bool folded, int x, int y) {
    mpfr_t cRe, cIm, zRe, zIm, wRe, wIm, scratch;
    // The deepest zoom, 3e330, takes about 1098 bits, so 1400 leave some 300 for the digits within
    // the view.
    mpfr_inits2(1400, cRe, cIm, zRe, zIm, wRe, wIm, scratch, nullptr);
    // Sets part to center + offset / zoom. The zoom is read as text and divided in high precision
    // because 3e330 is beyond a double.
    const auto place = [&](mpfr_t part, const char* center, double offset) {
        mpfr_set_str(scratch, view.zoom, 10, MPFR_RNDN);
        mpfr_d_div(scratch, offset, scratch, MPFR_RNDN);
        mpfr_set_str(part, center, 10, MPFR_RNDN);
        mpfr_add(part, part, scratch, MPFR_RNDN);
    };
    // The view is 4 / zoom high, so at zoom 1 a pixel measures 0.4, column 0 lies 3.2 left of the
    // centre and pixel (8, 5) is the centre itself.
    place(cRe, view.re, (x - WIDTH / 2.0) * 4 / HEIGHT);
    place(cIm, view.im, (y - HEIGHT / 2.0) * 4 / HEIGHT);
    mpfr_set(zRe, cRe, MPFR_RNDN);
    mpfr_set(zIm, cIm, MPFR_RNDN);

    // z starts at c, which is the first step from 0 already taken. At c = 1 and power 2 the values
    // 1, 2, 5 give 3; a point that never leaves gives view.iterations.
    int steps = 1;
    for (; steps < view.iterations && std::hypot(mpfr_get_d(zRe, MPFR_RNDN), mpfr_get_d(zIm, MPFR_RNDN)) <= 2;
         ++steps) {
        if (folded) {
            mpfr_abs(zRe, zRe, MPFR_RNDN);
            mpfr_abs(zIm, zIm, MPFR_RNDN);
        }
        mpfr_set(wRe, zRe, MPFR_RNDN);
        mpfr_set(wIm, zIm, MPFR_RNDN);
        for (int factor = 1; factor < view.power; ++factor) {
            // w is multiplied by z until it is zᵖ, once for power 2. The new real part waits in
            // scratch because the imaginary part still needs the old one.
            mpfr_fmms(scratch, wRe, zRe, wIm, zIm, MPFR_RNDN);
            mpfr_fmma(wIm, wRe, zIm, wIm, zRe, MPFR_RNDN);
            mpfr_swap(wRe, scratch);
        }
        mpfr_add(zRe, wRe, cRe, MPFR_RNDN);
        mpfr_add(zIm, wIm, cIm, MPFR_RNDN);
    }
    mpfr_clears(cRe, cIm, zRe, zIm, wRe, wIm, scratch, nullptr);
    return steps;
}

// The orbit of i is periodic and repelling at the powers 2, 6, 10, …, so the view around it has detail at any depth.
TEST(SmallViews, AgreeWithDirectIteration) {
    const SmallView views[] = {
        {"the whole set", 0, 2, "-0.5", "0.01", "1.1", 100, 600},
        {"a zoom below 1", 0, 3, "0.1", "0.2", "0.4", 100, 400},
        {"the whole set in 80 bits", 0, 2, "-0.5", "0.01", "1.1", 100, 0},
        {"the Burning Ship", 1, 2, "-1.75", "-0.03", "40", 30, 300},
        {"binomials beyond 32 bits", 0, 38, "0", "1", "3e30", 200, 300},
        {"no scaled loop for this power", 0, 6, "0", "1", "3e330", 1000, 600},
        {"no such Burning Ship, in doubles", 1, 6, "0", "1", "3e30", 200, 300},
        {"no such Burning Ship, in 80 bits", 1, 6, "0", "1", "3e30", 200, 0},
        {"no such Burning Ship, in floatexp", 1, 6, "0", "1", "3e30", 200, 2, 3},
    };
    HeadlessEngine engine;
    // DirectCount stops at radius 2, and its counts match only if the engine stops there too.
    engine->SetSmoothMethod(SmoothMethod::Bailout2);
    ASSERT_TRUE(engine->SetRatio(WIDTH, HEIGHT));
    for (const SmallView& view : views) {
        engine->SetFractalType(view.type);
        engine->SetPower(view.power);
        g_longDoubleThreshold = view.longDoubleThreshold;
        g_floatExpThreshold = view.floatExpThreshold;
        ASSERT_TRUE(engine->SetPosition(view.re, view.im, view.zoom));
        ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, view.iterations) && engine.SolveGlitches());

        // These are never guessed.
        int samples = 0;
        int agreeing = 0;
        for (int x = 0; x < WIDTH; x += 2) {
            for (int y = 1; y < HEIGHT; y += 2, ++samples) {
                // Only the Burning Ship at power 2 folds. At power 6 the engine is expected to
                // render the plain formula, so type 1 is compared with the unfolded count there.
                agreeing += engine->GetIterationAt(x, y) == DirectCount(view, view.type == 1 && view.power == 2, x, y);
            }
        }
        // 8 columns by 5 rows make 40 samples, so 38 have to agree.
        EXPECT_GE(agreeing, AGREEMENT * samples) << view.what;
    }
}

}  // namespace
