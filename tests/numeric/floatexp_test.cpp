/*
 * Checks floatexp, a double val times a power of two exp, against plain double arithmetic and at
 * depths that a double can't reach. Where the values allow it, a double result is computed first
 * and then moved by its exponent, so equality can be exact. The type has no ordinary zero: a
 * result of zero turns into a tiny power of two, and several tests pin what follows from that.
 */
#include "numeric/floatexp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "numeric/fixed_float.h"

// Googletest finds this through argument-dependent lookup, which doesn't look into the unnamed
// namespace below.
static void PrintTo(const floatexp& value, std::ostream* out) {
    *out << value.val << " * 2^" << value.exp;
}

namespace {

// Only the exponent moves, so the value is multiplied by 2^places without any rounding.
floatexp Shifted(floatexp value, int places) {
    return {value.val, value.exp + places};
}

TEST(Floatexp, RoundsLikeDoubleAtAnyDepth) {
    std::mt19937 random(1);
    // Exponents differ by up to 69 places, more than the 53 bits of a double, so some sums lose
    // the smaller operand entirely.
    const auto draw = [&] { return std::ldexp(std::uniform_real_distribution(-1.0, 1.0)(random), random() % 70); };
    for (const int depth : {0, -5000, 5000}) {
        for (int i = 0; i < 1000; ++i) {
            const double x = draw();
            const double y = draw();
            const floatexp a = Shifted(x, depth);
            const floatexp b = Shifted(y, depth);
            ASSERT_EQ(a + b, Shifted(x + y, depth));
            ASSERT_EQ(a - b, Shifted(x - y, depth));
            // Exponents add up in a product, hence twice the depth; in the quotient below they
            // cancel, so it fits a double.
            ASSERT_EQ(a * b, Shifted(x * y, 2 * depth));
            ASSERT_EQ((a / b).toDouble(), x / y);
            ASSERT_EQ(a < b, x < y);
            ASSERT_EQ(a > b, x > y);
        }
    }
}

TEST(Floatexp, ZeroIsATinyValue) {
    const floatexp x(1.25, 7);
    EXPECT_EQ(floatexp(0.0), floatexp(1, -1023));
    // The zero takes on the exponent of its operands: 7 - 1023 = -1016.
    EXPECT_EQ(x + -x, floatexp(1, -1016));
    // Multiplying by zero is not absorbing: -1023 + 2000 = 977 gives a huge number.
    EXPECT_EQ(FLOATEXP_ZERO * floatexp(1, 2000), floatexp(1, 977));
    EXPECT_EQ(x + floatexp(1.5, -1017), x);
    EXPECT_EQ(floatexp(1.5, -5000) - x, -x);
    EXPECT_EQ(floatexp() * x, floatexp(1, -1016));
}

TEST(Floatexp, ToDoubleGivesZeroOutOfRange) {
    for (const int sign : {1, -1}) {
        EXPECT_EQ(floatexp(-1, sign * 1020).toDouble(), std::ldexp(-1, sign * 1020));
        // Too large a value also becomes 0, not infinity.
        EXPECT_EQ(floatexp(1, sign * 1021).toDouble(), 0);
    }
    // The argument scales by a power of ten: 2^-2000 is about 8.7E-603, and times 10^605 that is
    // 871.
    EXPECT_NEAR(floatexp(1, -2000).toDouble(605), 870.9809816217217, 1e-10);
}

TEST(Floatexp, TakesFourLimbsOfAFixedFloat) {
    const auto convert = [](const char* text) { return floatexp().setFixedFloat(FixedFloat(text)); };
    EXPECT_EQ(convert("-2.5"), floatexp(-2.5));
    EXPECT_EQ(convert(""), FLOATEXP_ZERO);
    EXPECT_EQ(convert("0.0"), FLOATEXP_ZERO * (floatexp(1) / 1e8 / 1e8));
    EXPECT_NEAR(convert("1.2345678901234567E-20000").toDouble(20000), 1.2345678901234567, 1e-13);
    EXPECT_LT(convert("1E-30000").exp, -60000);
}

TEST(Floatexp, DiffabsIsRightFarBelowTheZeroValue) {
    for (const int depth : {0, -1023, -1330}) {
        for (const double c : {-3.0, -1.5, 1.5, 3.0}) {
            for (const double d : {-5.0, -1.5, -0.25, 0.25, 1.5, 5.0}) {
                // With c = 1.5 and d = -5 this is 3.5 - 1.5 = 2. These small values are exact in a
                // double, so no tolerance is needed.
                EXPECT_EQ(diffabs(Shifted(c, depth), Shifted(d, depth)), Shifted(std::abs(c + d) - std::abs(c), depth))
                    << c << ", " << d << " at " << depth;
            }
        }
    }
    const floatexp tiny(1.5, -1100);
    EXPECT_EQ(diffabs(FLOATEXP_ZERO, tiny), tiny);
    // FLOATEXP_ZERO is far larger than tiny here, yet must count as a true zero: taken as 2^-1023,
    // it would give -tiny.
    EXPECT_EQ(diffabs(FLOATEXP_ZERO, -tiny), tiny);
    // Adding first would round -1 + tiny to -1 and lose the difference.
    EXPECT_EQ(diffabs(-1, tiny), -tiny);
}

}  // namespace
