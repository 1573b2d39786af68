/*
 * Tests the search for a minibrot without any window, first by its steps and then as a whole.
 * FindPeriod gives the period, NewtonSearch moves a point to the nucleus of that period, and
 * ChooseZoom turns the size found there into a zoom; FindNearestMinibrot goes through all of this
 * for one request. Its results are checked against MeasureWithMpfr, which iterates the same
 * formula in a separate arithmetic. Searches take a stop flag and optional callbacks, through
 * which the tests count passes, read the period and stop a search midway.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/fractal_engine.h"
#include "tests/support/mpfr_number.h"
#include "ui/newton/minibrot_finder.h"
#include "ui/newton/nucleus_search.h"
#include "ui/newton/period_search.h"

namespace {

using testing::StartsWith;

const std::atomic<bool> NEVER_STOP = false;

// The centre of a view at 1E61, beside a minibrot of period 323. Its last ten digits lie within the view.
const std::string DEEP_RE = "-0.101096363845622161025785445738622565463852584697038742280076";
const std::string DEEP_IM = "0.956286510809141500771096057729977435809849143302947326671021";
const NewtonRequest AT_CENTER = {DEEP_RE + "69419086612", DEEP_IM + "58973105944", "1.00000000000E61", 4};
// Lies 5E-62 to the right of AT_CENTER and 3E-62 above it, enough to make the search find period
// 652 instead of 323.
const NewtonRequest OFF_CENTER = {DEEP_RE + "64419086612", DEEP_IM + "61973105944", "1.00000000000E61", 4};

DecimalComplex Point(const char* re, const char* im = "0") {
    return {DecimalNumber(re), DecimalNumber(im)};
}

long double Modulus(const complex<MpfrNumber>& z) {
    return std::hypot(z.re.ToLongDouble(), z.im.ToLongDouble());
}

struct Measurement {
    long double size;
    long double offset;  // from the nucleus, in sizes
};

// Iterates z = z² + c from z = c, so that after period - 1 rounds z is the point that returns to 0
// at a nucleus. byC is its derivative by c, and byZ the product of 2z over the points before it.
Measurement MeasureWithMpfr(const std::string& re, const std::string& im, int period) {
    // Must come before the numbers are made, which take their precision from it. A decimal digit
    // needs about 3.32 bits; 4 for each character and 200 more leave room for rounding, so a text
    // of 74 characters gets 496 bits.
    mpfr_set_default_prec(4 * std::ssize(re) + 200);
    const complex<MpfrNumber> c = {MpfrNumber(re), MpfrNumber(im)};
    const complex<MpfrNumber> one = {1, 0};
    complex<MpfrNumber> z = c, byC = one, byZ = one;
    for (int n = 1; n < period; ++n) {
        // Both derivatives need the z of the step before, so z changes last.
        byC = 2 * z * byC + one;
        byZ = 2 * z * byZ;
        z = z * z + c;
    }
    // The distance to the nucleus is about |z| / |byC|. Divided by the size, 1 / (|byC| |byZ|), it
    // becomes |z| |byZ|.
    return {1 / (Modulus(byC) * Modulus(byZ)), Modulus(z) * Modulus(byZ)};
}

TEST(DecimalComplex, DividesExactlyAndTakesZeroForADivisor) {
    EXPECT_TRUE(IsZero(Point("11", "-2") / Point("1", "-2") - Point("3", "4")));
    EXPECT_TRUE(IsZero(g_complexOne / DecimalComplex()));
}

TEST(PeriodSearch, CountsCrossingsOfThePositiveRealAxis) {
    const struct {
        const char* name;
        Quad quad;
        bool surrounds;
    } cases[] = {
        {"around", {Point("-1", "-1"), Point("1", "-1"), Point("1", "1"), Point("-1", "1")}, true},
        {"clockwise", {Point("-1", "1"), Point("1", "1"), Point("1", "-1"), Point("-1", "-1")}, true},
        {"to the right", {Point("1", "-1"), Point("2", "-1"), Point("2", "1"), Point("1", "1")}, false},
        {"to the left", {Point("-2", "-1"), Point("-1", "-1"), Point("-1", "1"), Point("-2", "1")}, false},
        {"a corner on the axis", {Point("-1", "-1"), Point("1"), Point("-1", "1"), Point("-2", "0.5")}, false},
    };
    // An odd number of crossings means that the quad surrounds the origin: "around" has one, at 1,
    // and "to the right" has two, at 1 and 2. The last quad, with a corner on the axis itself,
    // must give false.
    for (const auto& c : cases) EXPECT_EQ(QuadSurroundsOrigin(c.quad), c.surrounds) << c.name;
}

TEST(PeriodSearch, EndsWithAPeriodAtTheLimitOrOnOverflow) {
    const DecimalPrecision precision(20);
    const struct {
        const char *re, *zoom;
        // A period of 0 means that none was found. Otherwise the steps are one fewer than the
        // period, as the first point of the orbit is c itself: -1 goes to 0 in one step and has
        // period 2.
        int period, steps;
    } cases[] = {
        {"0", "400", 1, 0}, {"-1", "400", 2, 1}, {"-1.755", "400", 3, 2}, {"-0.3", "400", 0, 500}, {"3", "1E12", 0, 30},
    };
    for (const auto& c : cases) {
        const PeriodResult result = FindPeriod(Point(c.re), DecimalNumber(c.zoom), 500, {NEVER_STOP});
        EXPECT_EQ(result.period, c.period) << c.re;
        EXPECT_EQ(result.steps, c.steps) << c.re;
    }
}

TEST(NewtonSearch, GoesOnUntilTheNucleusIsCertain) {
    const DecimalPrecision precision(12);
    // At this zoom the very first step meets the view's criterion.
    const auto nucleus = NewtonSearch(Point("-1.72", "0.02"), 3, 100, 1, {NEVER_STOP});
    ASSERT_TRUE(nucleus);
    EXPECT_LT(MeasureWithMpfr(nucleus->c.re.ToText(), nucleus->c.im.ToText(), 3).offset, 1e-4);

    EXPECT_FALSE(NewtonSearch(Point("0.5", "0.5"), 20, 100, 1000, {NEVER_STOP})) << "the orbit escapes";
    // For period 2 the orbit ends at c² + c, whose derivative 2c + 1 is 0 at -0.5, so there is no
    // step to take.
    EXPECT_FALSE(NewtonSearch(Point("-0.5"), 2, 100, 1000, {NEVER_STOP})) << "the derivative is 0";
    // Two steps lead from -0.9 to -1.0125 and -1.00015, which is not yet certain enough.
    EXPECT_FALSE(NewtonSearch(Point("-0.9"), 2, 2, 1000, {NEVER_STOP})) << "too few passes";
}

TEST(NewtonSearch, SparedDigitsCostNoPasses) {
    // The first step gains 200 digits, more than anything before it could have foretold.
    const DecimalPrecision precision(812);
    const DecimalComplex exact = NewtonSearch(Point("-1.75"), 3, 100, DecimalNumber("1E500"), {NEVER_STOP}).value().c;
    const auto nucleus = NewtonSearch(exact + Point("1E-200"), 3, 100, DecimalNumber("1E400"), {NEVER_STOP});
    ASSERT_TRUE(nucleus);
    // Each step roughly squares the error, from 1E-200 to 1E-400 and then 1E-800, for which the
    // 812 digits leave room.
    EXPECT_EQ(nucleus->passes, 2);
}

TEST(NewtonSearch, ShortcutsLeadWhereThePassesWould) {
    const DecimalPrecision precision(134);
    const DecimalComplex start = {DecimalNumber(AT_CENTER.re), DecimalNumber(AT_CENTER.im)};
    const DecimalNumber zoom("4E61");

    DecimalComplex c = start;
    int plainPasses = 0;
    for (;; ++plainPasses) {
        // Declared inside the loop because each pass starts its orbit anew from 0 with the
        // improved c.
        DecimalComplex z, dz;
        for (int n = 0; n < 646; ++n) {
            dz = g_complexTwo * z * dz + g_complexOne;
            z = z * z + c;
        }
        c = c - z / dz;
        // Ends when the step just made is shorter than zoom^-1.5, here about 4E-93. The pass that
        // ends the loop is not counted in plainPasses.
        if (SquaredModulus(z / dz) * zoom * zoom * zoom < 1) break;
    }

    int passesMade = 0;
    // A pass that is really iterated reports 0% at its start, so this leaves out those that a
    // shortcut replaces.
    const auto count = [&](const std::string& text) { passesMade += text.find("(0%)") != std::string::npos; };
    const auto nucleus = NewtonSearch(start, 646, 1000, zoom, {NEVER_STOP, count});
    ASSERT_TRUE(nucleus);
    EXPECT_LT(Magnitude(nucleus->c - c), -100);
    // The passes reported include the ones saved, so they equal the plain count although fewer
    // than half were iterated.
    EXPECT_EQ(nucleus->passes, plainPasses);
    EXPECT_LT(passesMade, plainPasses / 2);
}

TEST(MinibrotFinder, FindsWhatMpfrConfirms) {
    ASSERT_TRUE(g_engine.OpenParameterFile(LOCATIONS_FOLDER "/glitches-80bit.zvr"));
    const NewtonRequest beyondDoubles = {g_engine.GetCenterRe(), g_engine.GetCenterIm(), g_engine.GetZoomText(), 4};
    const struct {
        const char* name;
        NewtonRequest request;
        int period;
    } cases[] = {
        {"on the real axis", {"-1.72", "0", "8", 4}, 3},
        {"beside it", {"-1.74", "0.02", "8", 4}, 3},
        {"with a zoom size below 1", {"-1.68", "0.01", "10", 0.5}, 3},
        {"deep", OFF_CENTER, 652},
        {"where the box sees twice the period", AT_CENTER, 323},
        {"its bulb", {DEEP_RE + "74419086612", DEEP_IM + "39973105944", "1.00000000000E61", 4}, 646},
        {"with step threads", {"-1." + std::string(299, '9') + "7", "1E-301", "1.0E300", 4}, 501},
        {"from 1E728", beyondDoubles, 3355},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int shownPeriod = 0;
        const auto result = FindNearestMinibrot(
            c.request, {.stop = NEVER_STOP, .showPeriod = [&](int period) { shownPeriod = period; }});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->period, c.period);
        // For AT_CENTER the box sees 646, so the last period shown must be the corrected 323.
        EXPECT_EQ(shownPeriod, c.period);
        const Measurement measured = MeasureWithMpfr(result->re, result->im, result->period);
        EXPECT_LT(measured.offset, 1e-4);
        // Zoom times size should be 0.25, but the zoom is rounded: for period 3, 13 times 0.01904
        // gives 0.2475, which the tolerance still admits. The product is taken in long double, as
        // a zoom beyond 1E308 doesn't fit a double.
        EXPECT_NEAR(static_cast<double>(MpfrNumber(result->zoom).ToLongDouble() * measured.size), 0.25, 0.003);
    }
}

TEST(MinibrotFinder, FailsWhereThereIsNothingToGoTo) {
    const struct {
        const char* name;
        NewtonRequest request;
    } cases[] = {
        {"the whole set", {"0.9", "0.9", "1", 4}},
        {"a zoom below 1", {"-1.7", "0.1", "0.25", 4}},
        {"a zoom far below 1", {"-1.7", "0.1", "1E-7", 4}},
        {"a zoom of 0", {"-1.7", "0.1", "0", 4}},
        {"outside the set", {"2", "0", "1.00E3", 4}},
        {"the nucleus itself", {"-1", "0", "4", 4}},
        {"deeper than the minibrot", {"-1.75", "0.001", "100", 4}},
        {"too many digits", {"-2", "0", "1.0E10200", 4}},
    };
    // Failure is an empty result. The nucleus -1, for one, has a size of 0.5 and so a zoom of 0.5,
    // shallower than the view at 4.
    for (const auto& c : cases) EXPECT_FALSE(FindNearestMinibrot(c.request, {NEVER_STOP})) << c.name;
}

// The minibrot's own zoom is 0.25 / |size|: 0.25 / 1.6667E-21 is 1.5E20. A share of the depth is a
// power of that zoom, taken down to a power of two: 1.5E20 is 2^67.02, three quarters of the
// exponent is 50.27, and 2^50 is 1125899906842624. The result must be deeper than the view; an
// equal zoom gives none, as the row with 8 and FifteenSixteenths shows.
TEST(MinibrotFinder, ChoosesTheZoomByBehaviour) {
    using enum NewtonBehaviour;
    const struct {
        DecimalComplex size;
        const char* viewZoom;
        NewtonBehaviour behaviour;
        const char* zoom;
    } cases[] = {
        {Point("1E-21", "-1.3333333333333333E-21"), "1.000000000E10", Minibrot, "1.50000000000E20"},
        {Point("1.6666E-21"), "1.000000000E10", ThreeQuarters, "1125899906842624"},
        {Point("1.6666E-21"), "1.000000000E10", SevenEighths, "288230376151711700"},
        {Point("1.6666E-21"), "1.000000000E10", FifteenSixteenths, "4611686018427387000"},
        {Point("1.6666E-21"), "1.00000000000E16", ThreeQuarters, "none"},
        // A minibrot at 13: no share of its depth, nor the minibrot itself, may lie shallower than the view.
        {Point("0.0192"), "8", ThreeQuarters, "none"},
        {Point("0.0192"), "3.9", ThreeQuarters, "4"},
        {Point("0.0192"), "8", FifteenSixteenths, "none"},
        {Point("0.0192"), "7.99", FifteenSixteenths, "8"},
        {Point("0.0192"), "13.5", Minibrot, "none"},
        {Point("0.0192"), "12.9", Minibrot, "13"},
        {Point("0", "0.0002025"), "1", Minibrot, "1.23E3"},
        {Point("2.5E-12001"), "1.0E6000", Minibrot, "1E+12000"},
        {Point("0"), "1", Minibrot, "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseZoom(c.size, {"0", "0", c.viewZoom, 4, c.behaviour}).value_or("none"), c.zoom) << c.viewZoom;
    }
}

TEST(MinibrotFinder, StopsAtOnceInEveryPhase) {
    for (const char* lastText : {"Finding period, 200...", "Newton-Raphson 2(30%) 123/185", "Newton-Raphson 8(15%)",
                                 "Determine size 30%..."}) {
        // The search reads this very flag while it runs, so setting it from the callback takes
        // effect midway.
        std::atomic<bool> stop = false;
        std::vector<std::string> texts;
        const auto watch = [&](const std::string& text) {
            texts.push_back(text);
            if (text.starts_with(lastText)) stop = true;
        };
        EXPECT_FALSE(FindNearestMinibrot(OFF_CENTER, {stop, watch})) << lastText;
        // No other text may follow the one that set the flag.
        EXPECT_THAT(texts.back(), StartsWith(lastText));
        // The period is reported once, unless the search was stopped while still looking for it;
        // the comparison gives 1 or 0 accordingly.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "period=652 (steps:651)\n"), lastText[0] != 'F');
    }
}

}  // namespace
