/*
 * Runs the library's loops on small reference orbits and compares step counts, squared moduli and
 * the glitch flag with direct iteration or known values. A test fills a Pixel, whose Run passes
 * its fields to a loop, and reads the results from the same fields. The weights of SetParts
 * outlive a test, so the one that changes them sets them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <thread>
#include <vector>

#include "formulas/mandelbrot.h"
#include "tests/formulas/exact_steps.h"
#include "tests/xprec/slots.h"

using namespace xprec;

namespace {

// One pixel with its reference orbit, and what a loop makes of it.
struct Pixel {
    std::vector<LDSlot> refRe, refIm;
    std::vector<double> threshold;
    LDSlot x = Slot(0), y = Slot(0), a = Slot(0), b = Slot(0);
    int start = 0;
    int bailout = 10000;

    // test1 is also an input: above the bailout on entry, it ends the run at once. The −1 in the
    // other two is no loop's result, so a test can tell whether they were written.
    double test1 = 0, test2 = -1;
    int glitch = -1;

    // Threshold 0 keeps a value from counting as a glitch. The three vectors must grow together,
    // as Run takes the iteration limit from refRe alone.
    void AddReferenceValue(long double re, long double im) {
        refRe.push_back(Slot(re));
        refIm.push_back(Slot(im));
        threshold.push_back(0);
    }

    int Run(auto loop, auto... more) {
        return loop(start, refRe.data(), refIm.data(), &x, &y, &a, &b, &test1, &test2, bailout,
                    static_cast<int>(refRe.size()), threshold.data(), &glitch, more...);
    }

    int Run(const Formula& formula) {
        return Run([&](auto... arguments) { return XPREC_MandelCalc(formula.type, formula.power, arguments...); },
                   formula.factorAR, formula.factorAI);
    }
};

// With the reference at the origin, the delta is the pixel's own value.
Pixel AboutOrigin(double re, double im, int length) {
    Pixel pixel;
    for (int i = 0; i < length; ++i) pixel.AddReferenceValue(0, 0);
    pixel.x = pixel.a = Slot(re);
    pixel.y = pixel.b = Slot(im);
    return pixel;
}

void ExpectMandelbrot(int power, auto loop, auto... more) {
    SCOPED_TRACE(power);
    const std::complex<double> reference(-0.1, 0.1), dc(1.0, -0.08);
    Pixel pixel;
    for (auto Z = reference; pixel.refRe.size() < 50; Z = std::pow(Z, power) + reference) {
        pixel.AddReferenceValue(Z.real(), Z.imag());
    }
    pixel.x = pixel.a = Slot(dc.real());
    pixel.y = pixel.b = Slot(dc.imag());

    // Each value is tested before the step from it. For power 2 the pixel's c is 0.9 + 0.02i:
    // values near 0.9, 1.71, 3.82 and 15.4 stay within modulus 100, the fifth is near 237 + 51i,
    // so escape is 4.
    int escape = 0;
    std::complex<double> w = reference + dc, previous;
    for (; std::norm(w) <= pixel.bailout && escape < 50; ++escape) {
        previous = w;
        w = std::pow(w, power) + reference + dc;
    }

    EXPECT_EQ(pixel.Run(loop, more...), escape);
    EXPECT_EQ(pixel.glitch, 0);
    ASSERT_LT(escape, 50);
    EXPECT_NEAR(pixel.test1 / std::norm(w), 1, 1e-9);
    EXPECT_NEAR(pixel.test2 / std::norm(previous), 1, 1e-9);
}

TEST(XprecLoops, EachMandelbrotLoopEscapesWhereDirectIterationDoes) {
    int power = 2;
    for (PerturbationFn* loop : {Perturbation4, Perturbation_3rd, Perturbation_4th, Perturbation_5th, Perturbation_6th,
                                 Perturbation_7th, Perturbation_8th, Perturbation_9th, Perturbation_10th}) {
        ExpectMandelbrot(power++, loop);
    }
    ExpectMandelbrot(11, Perturbation_Var, 11, BINOMIALS<11>.data());
}

TEST(XprecLoops, AStoppableLoopStartsFromZeroAndHeedsItsFlag) {
    Pixel pixel;
    pixel.AddReferenceValue(200, 0);
    std::atomic<bool> stop = false;
    // Each call makes a fresh test, and the address of its test1 is the loop's one way to the
    // flag. 200² = 40000 passes the bailout at the first value.
    const auto lastModulus = [&] {
        StoppableTest test{.stop = &stop};
        Perturbation4(0, pixel.refRe.data(), pixel.refIm.data(), &pixel.x, &pixel.y, &pixel.a, &pixel.b, &test.test1,
                      &pixel.test2, pixel.bailout, 1, pixel.threshold.data(), &pixel.glitch);
        return test.test1;
    };
    EXPECT_EQ(lastModulus(), 40000);
    EXPECT_EQ(pixel.test2, 0);
    stop = true;
    EXPECT_EQ(lastModulus(), 0);
}

TEST(XprecLoops, EveryOtherFormulaTakesItsOwnStep) {
    for (const ExactSteps& row : EXACT_STEPS) {
        for (int i = 0; i < 4; ++i) {
            const auto [X, Y, x, y, a, b] = row.Points()[i];
            Pixel pixel;
            pixel.AddReferenceValue(X, Y);
            pixel.AddReferenceValue(1, 3);
            pixel.x = Slot(x), pixel.y = Slot(y), pixel.a = Slot(a), pixel.b = Slot(b);
            pixel.bailout = 1000000;
            const double re = 1 + row.expected[i].x, im = 3 + row.expected[i].y;

            EXPECT_EQ(pixel.Run(row.ToFormula()), 2);
            EXPECT_EQ(pixel.test1, re * re + im * im) << "type " << row.type << ", power " << row.power;
        }
    }
}

TEST(XprecLoops, RoundAsDoublesDo) {
    // On the real axis left of −1.5 the orbit is chaotic, so one differently rounded step would show.
    const double c = -1.9;
    double x = c, last = 0;
    for (int n = 0; n < 200; ++n, x = x * x + c) last = x * x;

    Pixel pixel = AboutOrigin(c, 0, 200);
    EXPECT_EQ(pixel.Run(Perturbation4), 200);
    EXPECT_EQ(pixel.test1, last);

    // volatile keeps the sum from being folded at compile time. 2^−63 is the last bit of a long
    // double at 1, and would be lost if a loop left the processor at double precision.
    const volatile long double one = 1;
    EXPECT_GT(one + 0x1p-63L, one) << "the caller has lost its 64-bit significand";
}

TEST(XprecLoops, FollowADeltaFarBelowTheRangeOfADouble) {
    // At the fixed point 2 of c = −2 a delta grows fourfold per step, and escapes once it has reached 1.
    Pixel pixel;
    for (int i = 0; i < 9000; ++i) pixel.AddReferenceValue(2, 0);
    // From 2^−16000, 8000 fourfold steps lead to 1. The squared value is about 5.1 at step 7999
    // and 9.5 at step 8000, so the latter is the first above 9.
    pixel.x = Slot(0x1p-16000L);
    pixel.bailout = 9;
    EXPECT_EQ(pixel.Run(Perturbation4), 8000);
}

TEST(XprecLoops, StopAtAGlitch) {
    Pixel pixel = AboutOrigin(-0.5, 0, 10);
    // The value at index 3 is about −0.31, whose square 0.095 lies below 1. Twice the bailout in
    // test1 makes the pixel read as escaped.
    pixel.threshold[3] = 1;
    EXPECT_EQ(pixel.Run(Perturbation4), 3);
    EXPECT_EQ(pixel.glitch, 1);
    EXPECT_EQ(pixel.test1, 2 * pixel.bailout);
}

TEST(XprecLoops, HeedTheStopFlagOfAStoppableTest) {
    for (const bool stopped : {false, true}) {
        const std::atomic<bool> stop = stopped;
        StoppableTest test{.stop = &stop};
        Pixel p = AboutOrigin(-0.5, 0, 10);
        EXPECT_EQ(Perturbation4(0, p.refRe.data(), p.refIm.data(), &p.x, &p.y, &p.a, &p.b, &test.test1, &p.test2,
                                p.bailout, 10, p.threshold.data(), &p.glitch),
                  stopped ? 0 : 10);
    }
}

TEST(XprecLoops, ReturnAtOnceWithNothingToDo) {
    // In turn: three types outside the list, a power that type 1 lacks, a start at the limit of
    // 10, and a test1 already above the bailout.
    const struct {
        Formula formula;
        int start;
        double test1;
    } cases[] = {{{.type = 0}, 3, 0},  {{.type = -1}, 3, 0},   {{.type = 52}, 3, 0}, {{.type = 1, .power = 6}, 3, 0},
                 {{.type = 1}, 10, 0}, {{.type = 1}, 3, 10001}};
    for (const auto& c : cases) {
        Pixel pixel = AboutOrigin(-0.5, 0, 10);
        pixel.start = c.start;
        pixel.test1 = c.test1;
        EXPECT_EQ(pixel.Run(c.formula), c.start) << c.formula.type;
        EXPECT_EQ(pixel.glitch, 0);
        EXPECT_EQ(pixel.test1, c.test1);
        EXPECT_EQ(pixel.test2, -1);
    }
}

TEST(XprecLoops, TasksSetTheWeightsWhileOthersIterate) {
    // Weights (0, 2) give 0·500² + 2·3² = 18, where (1, 1) would give 250009 and escape at once.
    // Both tasks set the same weights, so their order does not matter.
    const auto task = [] {
        SetParts(0, 2);
        Pixel pixel = AboutOrigin(500, 3, 1);
        EXPECT_EQ(pixel.Run(Perturbation4), 1);
        EXPECT_EQ(pixel.test1, 18);
    };
    std::jthread first(task), second(task);
    // Joined here because the destructors would wait only after the weights are set back.
    first.join();
    second.join();
    SetParts(1, 1);  // as the library starts, for the tests after this one
}

}  // namespace
