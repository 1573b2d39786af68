/*
 * Checks how the engine's setters treat values that they can't take as given: some are limited,
 * some wrapped, some ignored. All tests work on the one global g_engine, so settings carry over
 * from row to row and from test to test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fractal_engine.h"

namespace {

TEST(Settings, TypeLimitsThePowerAndBothChooseTheDeepThreshold) {
    const struct {
        int power, type, keptPower, threshold;
    } cases[] = {{1, 0, 2, 600}, {3, 0, 3, 400}, {100, 0, 70, 300}, {5, 2, 2, 300}, {3, 1, 3, 300}, {3, 7, 2, 300}};
    for (const auto& c : cases) {
        // The type of the row before is still set here. {3, 1} follows a row whose type allows
        // only power 2 and still expects 3, so that old type must not cut the new power.
        g_engine.SetPower(c.power);
        g_engine.SetFractalType(c.type);
        EXPECT_EQ(g_engine.GetPower(), c.keptPower) << c.power << ' ' << c.type;
        EXPECT_EQ(g_longDoubleThreshold, c.threshold) << c.power << ' ' << c.type;
    }
    // A threshold of 0 is a choice that a change of power must not replace by a default.
    g_longDoubleThreshold = 0;
    g_engine.SetPower(3);
    EXPECT_EQ(g_longDoubleThreshold, 0);
}

TEST(Settings, ValuesOutOfRangeAreWrappedClampedOrIgnored) {
    for (const auto& [offset, kept] : {std::pair{1024, 0}, {-1, 1023}, {-1024, 0}, {2049, 1}}) {
        g_engine.SetColorOffset(offset);
        EXPECT_EQ(g_engine.GetColorOffset(), kept);
    }
    // 2.5 comes first and must survive the rest. NaN fails every comparison, so a test for "zero
    // or less" alone would let it in.
    for (const double divisor : {2.5, 0.0, -1.0, std::nan("")}) g_engine.SetIterDiv(divisor);
    EXPECT_EQ(g_engine.GetIterDiv(), 2.5);
    g_engine.SetMaxReferences(500);
    EXPECT_EQ(g_engine.GetMaxReferences(), 199);
    g_engine.SetApproxTerms(0);
    EXPECT_EQ(g_engine.GetApproxTerms(), 1);
    g_engine.SetSlopes({.on = true, .power = 0, .ratio = -3});
    EXPECT_EQ(g_engine.GetSlopes().power, 1);
    EXPECT_EQ(g_engine.GetSlopes().ratio, 0);
}

TEST(Settings, TheWaveListIsBoundedAndDropsItsLastEntryForAnIndexBeyondIt) {
    EXPECT_FALSE(g_engine.RemoveMultiColorEntry(0));
    // Periods 0 to 28 fit, which makes 29 entries. Index 100 then drops 28 and index 0 drops 0,
    // leaving 1 to 27 at indexes 0 to 26.
    for (int period = 0; period < 40; ++period) EXPECT_EQ(g_engine.AddMultiColorEntry({period}), period < 29);
    EXPECT_TRUE(g_engine.RemoveMultiColorEntry(100));
    EXPECT_TRUE(g_engine.RemoveMultiColorEntry(0));
    EXPECT_EQ(g_engine.GetMultiColorEntry(0), MultiColorEntry{1});
    EXPECT_EQ(g_engine.GetMultiColorEntry(26), MultiColorEntry{27});
    EXPECT_FALSE(g_engine.GetMultiColorEntry(27));
    EXPECT_FALSE(g_engine.SetMultiColorEntry(27, {}));
}

}  // namespace
