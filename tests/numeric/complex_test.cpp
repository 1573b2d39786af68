/*
 * Runs one set of complex sums, products and powers over double, floatexp and FixedFloat,
 * comparing the results as doubles. The operands are small integers, so each type must hit the
 * expected values exactly, without a tolerance.
 */
#include "numeric/complex.h"

#include <gtest/gtest.h>

#include "numeric/fixed_float.h"
#include "numeric/floatexp.h"

namespace {

template <class Real, class ToDouble>
void ExpectComplexArithmetic(ToDouble toDouble) {
    const complex<Real> z{2, 3};
    const complex<Real> w{3, -1};
    const auto expect = [&](const complex<Real>& result, double re, double im) {
        EXPECT_EQ(std::pair(toDouble(result.re), toDouble(result.im)), std::pair(re, im));
    };
    expect({}, 0, 0);
    expect(z + w, 5, 2);
    expect(z - w, -1, 4);
    expect(z * w, 9, 7);
    expect(z * z, -5, 12);
    expect(z ^ 0, 1, 0);
    // By way of z * z = -5 + 12i: -5 * 2 - 12 * 3 = -46 and -5 * 3 + 12 * 2 = 9.
    expect(z ^ 3, -46, 9);
    expect(z ^ -2, 2, 3);
}

TEST(Complex, ComputesOverEveryNumberType) {
    ExpectComplexArithmetic<double>([](double x) { return x; });
    ExpectComplexArithmetic<floatexp>([](floatexp x) { return x.toDouble(); });
    ExpectComplexArithmetic<FixedFloat>([](const FixedFloat& x) { return x.ToDouble(); });
}

}  // namespace
