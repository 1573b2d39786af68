/*
 * Checks the steps that advance a pixel's difference from a reference orbit, for each formula,
 * number type and vector width. Step and StepInLanes run a single step, in plain and in vector
 * code, on the same input. The result is held against a table of exact values, or against
 * DeepPixel, which works out the same change from the full formula in high precision. The
 * remaining tests cover high powers, magnified deltas and the degrees listed for the types.
 */
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "formulas/fractal_types.h"
#include "numeric/fixed_float.h"
#include "reference/reference_step.h"
#include "render/lane_kernels.h"
#include "tests/formulas/exact_steps.h"

namespace {

// The inner binomial coefficients, without the 1 at either end, each made from the one before: for
// power 4 they are 4, then 4 * 3 / 2 = 6, then 6 * 2 / 3 = 4.
std::vector<double> BinomialRow(int power) {
    std::vector<double> row;
    for (int k = 1; k < power; ++k) row.push_back((k == 1 ? 1 : row.back()) * (power - k + 1) / k);
    return row;
}

template <class Real>
Delta<Real> Step(const Formula& formula, const StepInput<Real>& in) {
    Delta<Real> next{};
    // WithStep picks the code for the formula and hands it to the callback. Counting the calls
    // catches a formula for which none or several are picked, where the result would be a zero or
    // only the last one.
    int calls = 0;
    WithStep<Real>(formula, BinomialRow(formula.power), [&](const auto& step) {
        next = step(in);
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    return next;
}

template <class Real>
Delta<Real> StepInLanes(VectorWidth width, const Formula& formula, const StepInput<Real>& in) {
    const double threshold = 0;
    const std::vector<double> binomial = BinomialRow(formula.power);
    PixelLoop<Real> loop;
    loop.formula = formula;
    loop.binomial = binomial;
    // The reference orbit is this one value, so only step 0 may be run. The loop keeps addresses
    // of the input and the threshold, which must outlive the call of Iterate.
    loop.refRe = &in.X;
    loop.refIm = &in.Y;
    loop.glitchThreshold = &threshold;

    LaneGroup<Real> group;
    group.count = 1;
    group.x.Set(0, in.x);
    group.y.Set(0, in.y);
    group.a.Set(0, in.a);
    group.b.Set(0, in.b);
    WithLaneKernels(width, [&](auto kernels) { return kernels.Iterate(loop, group, 0, 1); });
    return {group.x.Get(0), group.y.Get(0)};
}

template <class Real>
void ExpectExact(const Delta<Real>& actual, const Delta<double>& expected, const char* numberType) {
    // Compares with == on purpose: the rows are chosen so that no operation rounds, and a
    // tolerance would hide a wrong term that happens to be small.
    EXPECT_TRUE(actual.x == Real(expected.x) && actual.y == Real(expected.y)) << numberType;
}

TEST(Steps, AreExactWhereNothingRounds) {
    for (const ExactSteps& row : EXACT_STEPS) {
        const Formula formula = row.ToFormula();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "type " << row.type << ", power " << row.power << ", point " << i);
            const StepInput<double> in = row.Points()[i];
            const StepInput<floatexp> wide{in.X, in.Y, in.x, in.y, in.a, in.b};
            ExpectExact(Step(formula, in), row.expected[i], "double");
            ExpectExact(Step(formula, wide), row.expected[i], "floatexp");
            ExpectExact(Step<long double>(formula, {in.X, in.Y, in.x, in.y, in.a, in.b}), row.expected[i], "80 bits");
            for (const VectorWidth width : SupportedVectorWidths()) {
                ExpectExact(StepInLanes(width, formula, in), row.expected[i], "double lanes");
                ExpectExact(StepInLanes(width, formula, wide), row.expected[i], "floatexp lanes");
            }
        }
    }
}

floatexp ToFloatExp(const FixedFloat& value) {
    return floatexp().setFixedFloat(value);
}

// A reference value and a pixel `depth` decades away from it, in numbers precise enough to subtract their next values.
class DeepPixel {
public:
    // The places where a sign or an absolute value in a formula may switch between reference and
    // pixel. Across the real axis the imaginary part goes from 0.13 to 0.13 - 0.29 = -0.16, and
    // across the imaginary one the real part goes from -0.11 to 0.26, both times 10^-depth.
    enum Place { Anywhere, AcrossRealAxis, AcrossImaginaryAxis, OnRealAxis, OnDiagonal, OnOtherDiagonal };

    DeepPixel(int depth, Place place) : m_depth(depth) {
        // Must come before any number is made. Next values of size 1 differ by about 10^-depth, so
        // their difference keeps some 50 digits. The precision is shared by all FixedFloats, so
        // pixels of different depths can't be used side by side.
        FixedFloat::SetPrecision(depth + 50);
        m_Z = {place == AcrossImaginaryAxis ? Tiny("-0.11") : FixedFloat("-0.83"), FixedFloat("0.59")};
        if (place == AcrossRealAxis) m_Z.im = Tiny("0.13");
        if (place == OnRealAxis) m_Z.im = m_Z.im * 0;  // a zero of full length, as an orbit has it
        if (place == OnDiagonal) m_Z = {FixedFloat("-0.61"), FixedFloat("-0.61")};
        if (place == OnOtherDiagonal) m_Z = {FixedFloat("0.61"), FixedFloat("-0.61")};
        m_z = {Tiny("0.37"), Tiny("-0.29")};
        m_dc = {Tiny("0.07"), Tiny("0.05")};
    }

    StepInput<floatexp> Input() const {
        return {ToFloatExp(m_Z.re), ToFloatExp(m_Z.im),  ToFloatExp(m_z.re),
                ToFloatExp(m_z.im), ToFloatExp(m_dc.re), ToFloatExp(m_dc.im)};
    }

    // The same in doubles, with the delta and dc magnified by 10^decades.
    StepInput<double> DoubleInput(int decades = 0) const {
        const auto [X, Y, x, y, a, b] = Input();
        return {X.toDouble(),        Y.toDouble(),        x.toDouble(decades),
                y.toDouble(decades), a.toDouble(decades), b.toDouble(decades)};
    }

    // Compares with f(Z + z) − f(Z) + dc.
    void ExpectNext(const Formula& formula, const Delta<floatexp>& actual) const {
        const std::atomic<bool> stop = false;
        const ReferenceStep<FixedFloat> f(formula, {}, stop);
        const complex<FixedFloat> expected = f(m_Z + m_z) - f(m_Z) + m_dc;
        // Both sides are multiplied by 10^depth first, which brings them back to the size of
        // ordinary numbers. Unscaled, both would turn into 0 at depth 400, and any result would
        // pass.
        EXPECT_NEAR(actual.x.toDouble(m_depth), ToFloatExp(expected.re).toDouble(m_depth), 1e-10)
            << "type " << formula.type << ", power " << formula.power;
        EXPECT_NEAR(actual.y.toDouble(m_depth), ToFloatExp(expected.im).toDouble(m_depth), 1e-10)
            << "type " << formula.type << ", power " << formula.power;
    }

private:
    FixedFloat Tiny(std::string digits) const {
        return FixedFloat(digits.append("e-").append(std::to_string(m_depth)));
    }

    int m_depth;
    complex<FixedFloat> m_Z, m_z, m_dc;
};

std::vector<Formula> EveryFormula() {
    // The types -1 and FRACTAL_TYPE_COUNT lie just outside the table; the step and the reference
    // formula must agree on what they mean even there.
    std::vector<Formula> formulas = {{.power = 16},
                                     {.power = 23},
                                     {.power = 40},
                                     {.type = 1, .power = 6},
                                     {.type = 4, .power = 12},
                                     {.type = -1},
                                     {.type = FRACTAL_TYPE_COUNT, .power = 3}};
    for (int power = 2; power <= 11; ++power) formulas.push_back({.power = power});
    for (const ExactSteps& row : EXACT_STEPS) formulas.push_back(row.ToFormula());
    return formulas;
}

// At depth 0 every term of a step counts; further down, any cancellation or a wrong sign of a tiny value does.
TEST(Steps, AreTheChangeOfTheReferenceFormulaAtEveryDepth) {
    for (const int depth : {0, 250, 400}) {
        for (const auto place : {DeepPixel::Anywhere, DeepPixel::AcrossRealAxis, DeepPixel::AcrossImaginaryAxis,
                                 DeepPixel::OnRealAxis, DeepPixel::OnDiagonal, DeepPixel::OnOtherDiagonal}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << ", place " << place);
            const DeepPixel pixel(depth, place);
            for (const Formula& formula : EveryFormula()) {
                pixel.ExpectNext(formula, Step(formula, pixel.Input()));
                for (const VectorWidth width : SupportedVectorWidths()) {
                    pixel.ExpectNext(formula, StepInLanes(width, formula, pixel.Input()));
                }
                // 0.37e-400 is below the smallest double, so plain doubles are tried only at
                // depths 0 and 250.
                if (depth > 300) continue;
                const Delta<double> next = Step(formula, pixel.DoubleInput());
                pixel.ExpectNext(formula, {next.x, next.y});
            }
        }
    }
}

// Z and z are both large and Z + z is not, as for any pixel that has parted from the reference.
TEST(Steps, KeepTheirDigitsAtHighPowers) {
    // The pixel is w = Z + z with z = -1.4 - 1.4i. Z and w both have modulus 1, so the expected
    // difference is at most 2 at any power.
    const std::complex<long double> Z(0.6, 0.8), w(-0.8, -0.6);
    for (const int power : {16, 17, 40, 70, 1000}) {
        const std::complex<long double> expected = std::pow(w, power) - std::pow(Z, power);
        // Summing the binomial expansion would fail here: at power 40 its largest terms are near
        // 1e18, beyond the 16 digits of a double, and have to cancel down to that small result.
        const Delta<double> next = Step<double>({.power = power}, {0.6, 0.8, -1.4, -1.4, 0, 0});
        EXPECT_NEAR(next.x, static_cast<double>(expected.real()), 1e-7) << power;
        EXPECT_NEAR(next.y, static_cast<double>(expected.imag()), 1e-7) << power;
    }
}

TEST(Steps, ScaledOnesHoldTheDeltaMagnified) {
    // At depth 0 with 299 decades the delta is 0.37e299. Its square would overflow, so a step has
    // to multiply by the scale before it multiplies two deltas.
    const struct { int power, depth, decades; } cases[] = {{2, 550, 280}, {2, 0, 299}, {3, 390, 100}, {3, 0, 200}};
    for (const auto& c : cases) {
        const DeepPixel pixel(c.depth, DeepPixel::Anywhere);
        const double scale = std::pow(0.1, c.decades);
        WithScaledStep<double>(c.power, scale, [&](const auto& step) {
            const Delta<double> next = step(pixel.DoubleInput(c.decades));
            // The scale is taken out in floatexp, because the true delta at depth 550 is too small
            // for a double.
            pixel.ExpectNext({.power = c.power}, {floatexp(next.x) * scale, floatexp(next.y) * scale});
        });
    }
}

TEST(FractalTypes, DegreesAreThoseOfTheSteps) {
    for (int type = 0; type < FRACTAL_TYPE_COUNT; ++type) {
        const int power = 3;
        const auto size = [&](double t) {
            // With a reference of 0 and no dc, the step gives the formula's own value at the
            // pixel.
            const Delta<double> value = Step<double>({.type = type, .power = power}, {0, 0, 0.9 * t, 0.2 * t, 0, 0});
            return std::hypot(value.x, value.y);
        };
        const int degree = FractalTypeTable[type].degree;
        // Doubling t multiplies the size by 2^degree, so degree 3 gives a ratio of 8 and a log2 of
        // 3. At 1e9 and above, terms of lower degree are too small to disturb the sixth decimal.
        EXPECT_NEAR(std::log2(size(2e9) / size(1e9)), degree == DEGREE_BY_POWER ? power : degree, 1e-6) << type;
    }
}

}  // namespace
