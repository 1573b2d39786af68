/*
 * Checks DecimalNumber from text to text: what it reads, how it computes and what it writes.
 * Arithmetic cuts surplus digits off at the precision in force, while ToText rounds to nearest
 * when it has to shorten a value. That precision is held per thread and lasts as long as a
 * DecimalPrecision object, so nested objects must end in reverse order.
 */
#include "numeric/decimal_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

namespace {

TEST(DecimalNumber, ReadsAndWritesText) {
    // Exponents from -6 to 10102 are written plainly, those just outside with an E. The integer is
    // cut toward zero and saturates at the ends of int; zero and NaN both report 0 for integer and
    // exponent.
    const struct {
        std::string text, written;
        int integer, exponent;
    } cases[] = {
        {"0", "0", 0, 0},
        {"100.0", "100", 100, 2},
        {"-7.90", "-7.9", -7, 0},
        {"0.000001", "0.000001", 0, -6},
        {"1.500e-7", "1.5E-7", 0, -7},
        {"1.0E-10", "1E-10", 0, -10},
        {"-1.25E+5", "-125000", -125000, 5},
        {"-0E-9", "0", 0, 0},
        {"1E+10102", "1" + std::string(10102, '0'), INT_MAX, 10102},
        {"-1.0E+10103", "-1E+10103", INT_MIN, 10103},
        {"0." + std::string(100000, '9'), "0." + std::string(DECIMAL_DIGITS, '9'), 0, -1},
        {"1E-99999999999999999999", "0", 0, 0},
        {"1,5", "NaN", 0, 0},
        {"", "NaN", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        const DecimalNumber value(c.text);
        EXPECT_EQ(value.ToText(), c.written);
        EXPECT_EQ(value.ToInt(), c.integer);
        EXPECT_EQ(value.Exponent(), c.exponent);
        EXPECT_EQ(value.IsFinite(), c.written != "NaN");
    }
    EXPECT_EQ(DecimalNumber(0.1).ToText(), "0.1000000000000000055511");
    // Two digits are kept, and the 5 after them rounds up.
    EXPECT_EQ(DecimalNumber("0.125").ToText(DECIMAL_DIGITS - 2), "0.13");
}

TEST(DecimalNumber, ComputesTowardZero) {
    const DecimalNumber x("2.5");
    EXPECT_EQ((-(x * x + 1) - x * 0.25).ToText(), "-7.875");
    // The quotient is cut, so no 7 ends the row of sixes.
    EXPECT_EQ((2 / DecimalNumber(-3)).ToText(), "-0." + std::string(DECIMAL_DIGITS, '6'));
    EXPECT_EQ(DecimalNumber(2).Power(70).ToText(), "1180591620717411303424");
    EXPECT_EQ(DecimalNumber(2).Power(-3).ToText(), "0.125");
    EXPECT_EQ((DecimalNumber("1E+999999999") + DecimalNumber("1E-999999999")).ToText(), "1E+999999999");
    EXPECT_TRUE(x > 2 && x < 3 && x == DecimalNumber("2.50") && !(x == 2));
}

TEST(DecimalNumber, InvalidOperationsGiveValuesThatAreNotFinite) {
    const DecimalNumber infinity = 1 / DecimalNumber();
    EXPECT_FALSE(infinity.IsFinite());
    EXPECT_TRUE(infinity > INT_MAX);
    const DecimalNumber nan = DecimalNumber() / 0;
    // NaN compares as equal to 0 and as neither greater nor less, so only IsFinite tells it from a
    // real zero.
    EXPECT_TRUE(!nan.IsFinite() && !(nan > 0) && !(nan < 0) && nan == 0);
}

TEST(DecimalNumber, PrecisionBelongsToAThreadAndAScope) {
    const auto third = [] { return 1 / DecimalNumber(3); };
    // Counts the nines in third() * 3: with three digits, 1 - 0.999 = 0.001 has exponent -3, which
    // gives 3.
    const auto digitsKept = [&] { return -(1 - third() * 3).Exponent(); };
    {
        const DecimalPrecision widest(INT_MAX);
        // A new thread starts at the default precision, whatever its creator has set. The jthread
        // joins at the end of the block.
        std::jthread other([&] { EXPECT_EQ(digitsKept(), DECIMAL_DIGITS); });
        EXPECT_EQ(digitsKept(), DECIMAL_MAX_DIGITS);
        // The product has more sixes than ToText writes, so here the last one is rounded up to 7.
        EXPECT_EQ((third() * 2).ToText(), "0." + std::string(DECIMAL_DIGITS - 1, '6') + "7");
        EXPECT_EQ(third().ToExactText(), "0." + std::string(DECIMAL_MAX_DIGITS, '3'));
        // Requests are clamped at both ends: INT_MAX gives DECIMAL_MAX_DIGITS, and -4 gives a
        // single digit.
        const DecimalPrecision narrowest(-4);
        EXPECT_EQ(third().ToText(), "0.3");
    }
    EXPECT_EQ(digitsKept(), DECIMAL_DIGITS);
}

}  // namespace
