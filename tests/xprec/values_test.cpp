/*
 * Checks the library's operations on single slots: arithmetic, conversions, comparison and array
 * allocation. Operands are made with Slot and results read with Value, which copy the ten value
 * bytes themselves, so a wrong library conversion cannot be hidden by its own inverse.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "tests/xprec/slots.h"

using namespace xprec;

namespace {

long double FromLimbs(const std::vector<std::int64_t>& limbs, bool negative = false) {
    LDSlot slot;
    ConvertFromFixedFloat(&slot, static_cast<int>(limbs.size()), limbs.data(), negative);
    return Value(slot);
}

TEST(XprecValues, ArithmeticHasTheDigitsOfADoubleFarBeyondItsRange) {
    const double p = 1.0 / 3, q = 1e-5 / 7;
    const int shift = -7000;
    // Expected results are worked out in the range of a double and then scaled by a power of two,
    // which is exact, so equality means rounding to 53 bits. The product's shifts add up to
    // −14000, the quotient's cancel.
    const struct {
        decltype(Add)* operation;
        double expected;
        int expectedShift;
    } cases[] = {{Add, p + q, shift}, {Subtract, p - q, shift}, {Multiply, p * q, 2 * shift}, {Divide, p / q, 0}};
    for (const auto& c : cases) {
        LDSlot a = Slot(ldexpl(p, shift));
        const LDSlot b = Slot(ldexpl(q, shift));
        // The result goes into the first operand's slot, so an operation must read both operands
        // before it writes.
        c.operation(&a, &b, &a);
        EXPECT_EQ(Value(a), ldexpl(c.expected, c.expectedShift));
    }

    for (int i = 1; i < 20; ++i) {
        const double re = 1.0 / i, im = std::sqrt(i);
        const LDSlot a = Slot(re), b = Slot(im);
        EXPECT_EQ(SquareAdd(&a, &b), re * re + im * im) << i;
    }

    const volatile long double one = 1;
    EXPECT_GT(one + 0x1p-63L, one) << "the caller has lost its 64-bit significand";
}

TEST(XprecValues, ConvertsFourLimbsFromTheFirstThatIsNotZero) {
    // Limb 0 is the integer part and each later one holds eight decimal digits. Here 5, 25, 1 and
    // 2 count, the 3 is dropped, and the last two divisions stand for the leading zeros.
    const double expected = (((2 / 1e8 + 1) / 1e8 + 25) / 1e8 + 5) / 1e8 / 1e8;
    EXPECT_EQ(FromLimbs({0, 0, 5, 25, 1, 2, 3}), expected);
    EXPECT_EQ(FromLimbs({0, 0, 5, 25, 1, 2, 3}, true), -expected);
    EXPECT_EQ(FromLimbs({3, 50000000}), 3.5);
    EXPECT_EQ(FromLimbs({}), 0);
    // −0 compares equal to 0, so only the sign bit shows it.
    EXPECT_TRUE(std::signbit(FromLimbs({0, 0, 0}, true)));

    // The limb at index 613 weighs 10^(−8·613) = 10^−4904.
    std::vector<std::int64_t> deep(613);
    deep.push_back(12345678);
    const long double tiny = FromLimbs(deep);
    EXPECT_NEAR(static_cast<double>(tiny / 12345678e-4904L), 1, 1e-13);
    EXPECT_EQ(ldexpl(tiny, 16000), static_cast<double>(ldexpl(tiny, 16000))) << "more than 53 bits";
}

TEST(XprecValues, ConvertsToAndFromFloatExp) {
    // Exponent −16383 stands for zero: 1·2^−16383 is stored as 0, and 0 reads back as that pair.
    const struct {
        floatexp extended;
        long double value;
    } cases[] = {{{1.5, 1}, 3},
                 {{-1.5, -1}, -0.75},
                 {{1, -16383}, 0},
                 {{-1.25, -16382}, -0x1.4p-16382L},
                 {{1.5, 16383}, 0x1.8p16383L}};
    for (const auto& c : cases) {
        LDSlot slot{};
        AssignFloatExp(&slot, &c.extended);
        EXPECT_EQ(Value(slot), c.value);
        floatexp back;
        ToFloatExp(&slot, &back);
        EXPECT_EQ(back, c.extended) << c.value;
    }
}

TEST(XprecValues, ValuesBeyondTheRangeNeverWrap) {
    // An exponent cut to too few bits would look valid: the low 15 bits of −32768 and the low 32
    // of −2^32 are zero, which would give 1.5.
    const struct {
        floatexp extended;
        long double value;
    } cases[] = {{{1.5, -16384}, 0},
                 {{1.5, -32768}, 0},
                 {{1.5, -(1LL << 32)}, 0},
                 {{1.5, 16384}, INFINITY},
                 {{-1.5, 1LL << 32}, -INFINITY}};
    for (const auto& c : cases) {
        LDSlot slot{};
        AssignFloatExp(&slot, &c.extended);
        EXPECT_EQ(Value(slot), c.value) << c.extended.exp;
    }

    const LDSlot subnormal = Slot(0x1.8p-16400L);
    floatexp tiny;
    ToFloatExp(&subnormal, &tiny);
    EXPECT_EQ(tiny, floatexp(1.5, -16400));
}

TEST(XprecValues, TruncatesToInt) {
    // The fraction goes before the range counts, so 2147483647.5 still fits. What does not fit,
    // and NaN, gives INT_MIN.
    const struct {
        long double value;
        int expected;
    } cases[] = {{-2.9L, -2}, {2147483647.5L, INT_MAX}, {2147483648.0L, INT_MIN}, {-1e30L, INT_MIN}, {NAN, INT_MIN}};
    for (const auto& c : cases) {
        const LDSlot slot = Slot(c.value);
        int result = 0;
        ToInt(&slot, &result);
        EXPECT_EQ(result, c.expected) << c.value;
    }
}

TEST(XprecValues, ComparesAndNegates) {
    const LDSlot one = Slot(1), nan = Slot(NAN);
    LDSlot minusOne = one;
    Negative(&minusOne);
    const auto order = [](const LDSlot& a, const LDSlot& b) {
        return std::vector{LT(&a, &b), Equal(&a, &b), GT(&a, &b)};
    };
    EXPECT_EQ(order(minusOne, one), (std::vector{1, 0, 0}));
    EXPECT_EQ(order(one, one), (std::vector{0, 1, 0}));
    EXPECT_EQ(order(one, minusOne), (std::vector{0, 0, 1}));
    EXPECT_EQ(order(nan, one), (std::vector{0, 0, 0}));
}

TEST(XprecValues, ASlotIsWrittenWithoutTouchingItsFillOrItsNeighbour) {
    EXPECT_EQ(AllocateArray(-1), nullptr);
    LDSlot* const slots = AllocateArray(2);
    ASSERT_NE(slots, nullptr);
    slots[0].bytes[VALUE_BYTES] = 77;
    // Slot 1 is written first, so that a write to slot 0 that runs too far would spoil the −5.
    AssignInt(&slots[1], -5);
    AssignDouble(&slots[0], 0.1);
    EXPECT_EQ(slots[0].bytes[VALUE_BYTES], 77);
    EXPECT_EQ(Value(slots[0]), 0.1);
    EXPECT_EQ(Value(slots[1]), -5);
    ReleaseArray(slots);
}

}  // namespace
