/*
 * Checks the single step of the reference orbit against the same formulas written out in MPFR,
 * then the threaded step against the plain one, and the tolerance tables against fixed values.
 * ROWS describes the formulas as data, ExactFormula evaluates a row without adding c, and the
 * first test adds c and compares. FixedFloat and MPFR precision are global settings, so a test
 * sets what it needs before it makes numbers.
 */
#include "reference/reference_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string_view>

#include "formulas/fractal_types.h"
#include "reference/glitch_tolerance.h"
#include "reference/parallel_step.h"
#include "tests/support/mpfr_number.h"

namespace {

using Exact = complex<MpfrNumber>;

const std::atomic<bool> NEVER_STOP = false;

// Most formulas are Z^power with the signs of its parts changed. From left to right: 'a' takes the absolute value, '-'
// negates, and 'x', 'y' and 'q' multiply by the sign of X, of Y and of Re Z². The others have no signs here.
struct Row {
    int type, power;
    const char* re = nullptr;
    const char* im = nullptr;
};

// clang-format off
constexpr Row ROWS[] = {
    {0, 2, "", ""},     {0, 3, "", ""},     {0, 4, "", ""},      {0, 5, "", ""},      {0, 70, "", ""},
    {1, 2, "", "a"},    {1, 3, "x", "y"},   {1, 4, "", "xy"},    {1, 5, "x", "y"},    {1, 6, "", ""},
    {2, 2, "a", "a-"},  {2, 3, "a", "a"},   {2, 4, "a", "a"},    {2, 5, "a", "a"},    {2, 6, "", ""},
    {3, 2, "a", ""},    {3, 3, "a", ""},    {3, 4, "a", ""},     {3, 5, "a", ""},     {-1, 3, "", ""},
    {4, 2, "", "-"},    {4, 3, "-", ""},    {4, 4, "", "-"},     {4, 5, "", "-"},     {52, 2, "", ""},
    {5, 2, "a", "-"},   {6, 2, "", "x-"},   {7, 2, "", "y-"},    {8, 2, "a", "x-"},   {9, 2, "a", "y-"},
    {10, 3, "x", "a-"}, {11, 3, "x", ""},   {12, 3, "", "y"},    {13, 3, "", "a"},    {14, 3, "x", "ay-"},
    {15, 4, "", "y"},   {16, 4, "", "x"},   {17, 4, "", "x-"},   {18, 4, "a", "y"},   {19, 4, "a", "x"},
    {20, 4, "a", "x-"}, {21, 4, "", "a"},   {22, 4, "a", "-"},   {23, 4, "", "q-"},   {24, 4, "", "q"},
    {25, 4, "a", "q-"}, {26, 4, "a", "q"},  {27, 5, "x", ""},    {28, 5, "x", "-"},   {29, 5, "a", "-"},
    {30, 5, "x", "a-"}, {31, 5, "x", "ay-"}, {32, 5, "x", "ay"}, {33, 4},             {34, 4, "", "ax"},
    {35, 4, "", "ay-"}, {36, 4, "", "ay"},  {37, 4, "a", "ax"},  {38, 4, "a", "ay-"}, {39, 4, "a", "ay"},
    {40, 6}, {41, 2}, {42, 3}, {43, 3}, {44, 3}, {45, 4}, {46, 4}, {47, 5}, {48, 5}, {49, 6}, {50, 6}, {51, 4},
};
// clang-format on

MpfrNumber WithSigns(MpfrNumber part, std::string_view signs, const Exact& z) {
    // The signs apply in the order written, which matters for 'a': a part of -3 with "a-" becomes
    // 3 and then -3, while "-a" would end at 3. The factors look at the Z before the step, not at
    // the part.
    for (const char sign : signs) {
        if (sign == 'a') part = part * part.Sign();
        if (sign == '-') part = part * -1;
        if (sign == 'x') part = part * z.re.Sign();
        if (sign == 'y') part = part * z.im.Sign();
        if (sign == 'q') part = part * (z * z).re.Sign();
    }
    return part;
}

Exact Folded(const Exact& z) {
    return {z.re * z.re.Sign(), z.im * z.im.Sign()};
}

// Rows with sign strings are settled by the first return, so the switch sees only the types
// without them. Types 33 and 40 share a case because halving the power gives the square for 4 and
// the cube for 6. What is left for the default subtracts Z^power where 42, 45, 47 and 49 add it.
Exact ExactFormula(const Row& row, const Exact& z, const Exact& factor) {
    const Exact power = z ^ row.power;
    if (row.re) return {WithSigns(power.re, row.re, z), WithSigns(power.im, row.im, z)};
    switch (row.type) {
        case 33:
        case 40: return (z * Folded(z)) ^ (row.power / 2);
        case 41: return Folded(z) * Folded(z) - Folded(z);
        case 44: return 2 * z * z - power;
        case 51: return z * z * Folded(z * z);
        case 42:
        case 45:
        case 47:
        case 49: return factor * z * z + power;
        default: return factor * z * z - power;
    }
}

// Going through decimal text keeps the digits a double would drop.
Exact ToExact(const complex<FixedFloat>& z) {
    return {MpfrNumber(z.re.ToText()), MpfrNumber(z.im.ToText())};
}

// A value with digits in every limb.
complex<FixedFloat> LongValue(double re, double im) {
    // A bare double would leave the low limbs zero, and a mistake in them would not show.
    const FixedFloat nearOne("0.99" + std::string(3000, '7'));
    return {nearOne * re, nearOne * im};
}

TEST(ReferenceStep, EveryFormulaAgreesWithMpfr) {
    FixedFloat::SetPrecision(100);
    mpfr_set_default_prec(500);
    const auto c = LongValue(-0.3, 0.7);
    std::set<int> types;

    for (const Row& row : ROWS) {
        types.insert(row.type);
        // A type of a fixed degree must not look at the power.
        const int power = 5 <= row.type && row.type < FRACTAL_TYPE_COUNT ? 9 : row.power;
        const ReferenceStep<FixedFloat> step({row.type, power, 0.75, -1.5}, c, NEVER_STOP);

        // Close enough together to meet every combination of signs up to degree 6.
        for (int sector = 0; sector < 40; ++sector) {
            // The samples lie 9° apart, and the signs of the parts of Z^6 change every 15°, so no
            // combination is stepped over. The half keeps the samples off the axes, where a part
            // would be zero and have no clear sign.
            const double angle = (sector + 0.5) * M_PI / 20;
            const auto z = LongValue(std::cos(angle), std::sin(angle));
            const Exact error = ToExact(step(z)) - (ExactFormula(row, ToExact(z), {0.75, -1.5}) + ToExact(c));
            ASSERT_LT(std::hypot(error.re.ToLongDouble(), error.im.ToLongDouble()), 1e-100)
                << "type " << row.type << ", power " << row.power << ", sector " << sector;
        }
    }
    // The two extra types are -1 and 52, which lie outside the table and must act as the plain
    // power. A new type without a row makes this fail.
    EXPECT_EQ(types.size(), FRACTAL_TYPE_COUNT + 2);
}

TEST(ReferenceStep, AStopCutsAHighPowerShort) {
    FixedFloat::SetPrecision(5000);
    const std::atomic<bool> stop = true;
    // Would take hours.
    ReferenceStep<FixedFloat>({.power = 1'000'000'000}, {}, stop)(LongValue(0.6, 0.8));
}

TEST(ParallelStep, GivesTheSameLimbsWithAnyNumberOfThreads) {
    FixedFloat::SetPrecision(2500);
    const auto c = LongValue(-0.12, 0.74);
    const ReferenceStep<FixedFloat> step({}, c, NEVER_STOP);

    for (const int processors : {1, 2, 3}) {
        // Advance changes z in place, so z has to outlive the ParallelStep made from it. Both
        // sequences start from the same value, and comparing the text shows a difference in any
        // printed digit after 300 steps.
        auto expected = LongValue(0.1, -0.05), z = expected;
        ParallelStep parallel(z, c, processors);
        for (int i = 0; i < 300; ++i) {
            expected = step(expected);
            parallel.Advance();
        }
        EXPECT_EQ(z.re.ToText(), expected.re.ToText()) << processors;
        EXPECT_EQ(z.im.ToText(), expected.im.ToText()) << processors;
    }
}

TEST(GlitchTolerance, FollowsTypePowerAndStorage) {
    // The two columns belong to the two functions. They differ only for some types: type 15 allows
    // 1e-5 in a double but 1e-7 otherwise. For type 0 the tolerance grows with the power up to 0.5
    // at 13 and stays there.
    const struct {
        int type, power;
        double inDouble, extended;
    } cases[] = {
        {0, 2, 1e-7, 1e-7},  {0, 3, 1e-6, 1e-6},  {0, 6, 1e-4, 1e-4},  {0, 7, 1e-3, 1e-3},  {0, 12, 0.1, 0.1},
        {0, 13, 0.5, 0.5},   {0, 1000, 0.5, 0.5}, {1, 3, 1e-7, 1e-7},  {4, 4, 1e-5, 1e-5},  {2, 6, 1e-4, 1e-4},
        {14, 3, 1e-7, 1e-7}, {15, 4, 1e-5, 1e-7}, {27, 5, 1e-4, 1e-7}, {31, 5, 1e-4, 1e-7}, {32, 5, 1e-5, 1e-7},
        {33, 4, 1e-6, 1e-6}, {39, 4, 1e-6, 1e-6}, {40, 6, 1e-4, 1e-4},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GlitchToleranceDouble({c.type, c.power}), c.inDouble) << c.type << " at " << c.power;
        EXPECT_DOUBLE_EQ(GlitchTolerance({c.type, c.power}), c.extended) << c.type << " at " << c.power;
    }
}

}  // namespace
