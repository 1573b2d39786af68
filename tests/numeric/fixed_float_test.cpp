/*
 * Checks FixedFloat both by its text and by its limbs, the parts in which it stores a number. The
 * first limb is the whole integer part, up to INT64_MAX, and each later one holds eight decimals;
 * the sign is kept apart from them. SetPrecision sets a limit on the limbs that outlives the call
 * and affects later parsing and arithmetic, but not values that already exist. The tests therefore
 * depend on the order in which they set it and create their values.
 */
#include "numeric/fixed_float.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

using Limbs = std::vector<std::int64_t>;

// The sign is not among the limbs: -0.5 gives {0, 50000000}, just as 0.5 does. Tests that care
// about it compare the text too.
Limbs LimbsOf(const FixedFloat& value) {
    return {value.Limbs().begin(), value.Limbs().end()};
}

// The limb limit is global state, so without this reset a test that lowers it would cut the
// numbers of the tests that run after it.
class FixedFloatTest : public testing::Test {
    void TearDown() override { FixedFloat::SetPrecision(0); }
};

TEST_F(FixedFloatTest, ReadsAndWritesText) {
    const struct {
        const char* text;
        Limbs limbs;
        const char* written;
    } cases[] = {
        {" \t\r\n-0.5", {0, 50000000}, "-0.5"},
        {"300", {300}, "300"},
        {"300.", {300, 0}, "300"},
        {".00000005x1", {0, 5, 0}, "0.00000005"},
        {"1.1234567", {1, 12345670}, "1.1234567"},
        {"-1.5E-3", {0, 150000}, "-0.0015"},
        {"1.25e-8", {0, 1, 25000000}, "0.0000000125"},
        {"12.5E-3", {0, 125000}, "0.00125"},
        {"2.5E+3", {2, 50000000}, "2.5"},
        {"123456789", {123456789}, "123456789"},
        {"99999999999999999999999", {INT64_MAX}, "9223372036854775807"},
        {"-0", {0}, "-0"},
        {"-", {}, "0"},
        {"+7", {}, "0"},
        {"", {}, "0"},
    };
    // One object is parsed into again and again, so limbs left over from a longer text, or from
    // the 77, would show up in the next case.
    FixedFloat value(77);
    for (const auto& c : cases) {
        value.Parse(c.text);
        EXPECT_EQ(LimbsOf(value), c.limbs) << c.text;
        EXPECT_EQ(value.ToText(), c.written) << c.text;
    }
}

TEST_F(FixedFloatTest, CutsOffTextsBeyondTheCapacity) {
    // The second exponent is INT_MIN and the third exceeds 64 bits. Reading them must neither
    // overflow nor ask for more room: the value becomes zeros up to the capacity.
    for (const char* text : {"1E-2000000000", "1E-2147483648", "1E-99999999999999999999"}) {
        EXPECT_EQ(LimbsOf(FixedFloat(text)), Limbs(FIXEDFLOAT_MAX_LIMBS)) << text;
    }
    const std::string digits = "0." + std::string(100000, '7');
    // The 2 stands for the characters "0."; each limb after the first adds eight digits, and the
    // rest is cut without rounding.
    EXPECT_EQ(FixedFloat(digits).ToText(), digits.substr(0, 2 + 8 * (FIXEDFLOAT_MAX_LIMBS - 1)));
}

TEST_F(FixedFloatTest, ObeysTheLimbLimit) {
    // The limit is digits / 8 + 3 in whole numbers: 100 gives 12 + 3 = 15. For 30000 that would be
    // 3753, which is held at 2517. Zero lifts the limit, and it comes last so that the next value
    // is read in full.
    for (const auto& [digits, limit] : {std::pair{100, 15}, {20000, 2503}, {30000, 2517}, {0, 0}}) {
        FixedFloat::SetPrecision(digits);
        EXPECT_EQ(g_fixedFloatLimbLimit, limit);
    }
    const char* text = "0.123456789012345699999999";
    const FixedFloat longer(text);
    // One digit gives 1 / 8 + 3 = 3 limbs, so cut loses the 99999999 that longer keeps.
    FixedFloat::SetPrecision(1);
    const FixedFloat cut(text);
    EXPECT_EQ(LimbsOf(cut), (Limbs{0, 12345678, 90123456}));
    // The operands are cut before they are added: twice 90123456 carries 1 and leaves 80246912. A
    // carry from the dropped limb would have made it 80246913.
    EXPECT_EQ(LimbsOf(longer + longer), (Limbs{0, 24691357, 80246912}));
    EXPECT_EQ((cut - longer).ToText(), "0");
    EXPECT_FALSE(longer > cut);
    // The square is 152415765279684, split into 1524157 and 65279684. Products that belong to
    // limbs beyond the limit don't even contribute a carry.
    EXPECT_EQ(LimbsOf(longer * longer), (Limbs{0, 1524157, 65279684}));  // 12345678² and nothing else
    EXPECT_EQ(LimbsOf(FixedFloat(2) * 3), (Limbs{6, 0, 0}));
    EXPECT_EQ(LimbsOf(FixedFloat(1e-20)), (Limbs{0, 0, 0}));
    // A copy keeps its limbs in full, whatever the limit.
    EXPECT_EQ(FixedFloat(longer).ToText(), text);
}

TEST_F(FixedFloatTest, ComputesWithEverySign) {
    const struct {
        const char *a, *b, *sum, *difference, *product;
        bool greater;
    } cases[] = {
        {"1.5", "0.25", "1.75", "1.25", "0.375", true},
        {"0.25", "1.5", "1.75", "-1.25", "0.375", false},
        {"-1.5", "0.25", "-1.25", "-1.75", "-0.375", false},
        {"0.25", "-1.5", "-1.25", "1.75", "-0.375", true},
        {"-1.5", "-0.25", "-1.75", "-1.25", "0.375", false},
        {"-0.25", "-1.5", "-1.75", "1.25", "0.375", true},
        {"1", "1E-20", "1.00000000000000000001", "0.99999999999999999999", "0.00000000000000000001", true},
        {"-2", "2", "0", "-4", "-4", false},
        {"-2", "-2", "-4", "-0", "4", false},
        {"2", "2.0", "4", "-0", "4", false},
        {"", "-3", "-3", "3", "-0", true},
        {"", "", "0", "0", "0", false},
    };
    // Comparing texts also pins the sign of a zero: -2 + 2 is written 0, but 2 - 2.0 is written
    // -0.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        const FixedFloat a(c.a);
        const FixedFloat b(c.b);
        EXPECT_EQ((a + b).ToText(), c.sum);
        EXPECT_EQ((a - b).ToText(), c.difference);
        EXPECT_EQ((a * b).ToText(), c.product);
        EXPECT_EQ(a > b, c.greater);
        // The copy is a separate object, so multiplying a number by itself must agree with
        // multiplying two equal ones.
        EXPECT_EQ((a * a).ToText(), (a * FixedFloat(a)).ToText());
    }
}

TEST_F(FixedFloatTest, LargeValuesAreExactUntilTheySaturate) {
    const struct {
        const char *a, *b, *product;
    } cases[] = {
        {"99999999.5", "99999999.5", "9999999900000000.25"},
        {"3037000499.5", "-3037000499.5", "-9223372033963249500.25"},
        {"9000000000000000001", "0.000000000000000005", "45.000000000000000005"},
        {"9000000000000000001", "", "0"},
        {"4294967296", "4294967296", "9223372036854775807"},
        {"-9223372036854775807", "9223372036854775807", "-9223372036854775807"},
    };
    for (const auto& c : cases) EXPECT_EQ((FixedFloat(c.a) * FixedFloat(c.b)).ToText(), c.product) << c.a;
    // INT_MIN has no positive counterpart in int, so its magnitude must be taken in a wider type.
    // The square is 2^62.
    EXPECT_EQ(FixedFloat(INT_MIN).Square().ToText(), "4611686018427387904");

    const FixedFloat huge("9223372036854775806.5");
    EXPECT_EQ((huge + huge).Limbs()[0], INT64_MAX);
    EXPECT_EQ((huge * 2 - huge * 3).Limbs()[0], INT64_MAX);

    FixedFloat::SetPrecision(1);
    // With three limbs the last decimal of the second factor still counts: 20000000000000000 times
    // 1E-16 adds 2 to 60000000000000001.5.
    EXPECT_EQ((FixedFloat("20000000000000000.5") * FixedFloat("3.0000000000000001")).ToText(), "60000000000000003.5");
}

TEST_F(FixedFloatTest, ConvertsFromAndToDouble) {
    const struct {
        double value;
        Limbs limbs;
    } cases[] = {
        {0, {}},   {-2.5, {2, 50000000}}, {0x1p-40, {0, 0, 9094, 94701772, 92823791, 50390625}}, {1e300, {INT64_MAX}},
        {NAN, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(LimbsOf(FixedFloat(c.value)), c.limbs) << c.value;
    // This double has 54 decimals, but the conversion stops after four limbs of them, which is 32.
    EXPECT_EQ(FixedFloat(1.0 / 3).Limbs().size(), 5U);
    EXPECT_EQ((FixedFloat(3) * -0.5).ToText(), "-1.5");

    EXPECT_EQ(FixedFloat("-1.5").ToDouble(), -1.5);
    EXPECT_EQ(FixedFloat("1.5").ToDouble(8), 50000000);
    EXPECT_EQ(FixedFloat("1.23E-14").ToDouble(20), 1230000);
    // 1E-500 is far below the range of a double; scaling by 10^403 during the conversion brings it
    // to 1E-97 before anything underflows.
    EXPECT_DOUBLE_EQ(FixedFloat("1.2345678901234567E-500").ToDouble(403), 1.2345678901234567e-97);
}

}  // namespace
