/*
 * Renders small views with a headless engine and checks the stored iterations and fractions, often
 * against a plain loop that iterates each point directly. The parameterized tests run once for
 * each way of storing the reference orbit, which the fixture's Render forces through two global
 * thresholds. Pixels with an odd column or row may have been guessed from their neighbours, so the
 * comparisons with direct iteration keep to those where both are even. The last test checks the
 * smoothing formula on its own, without a render.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>
#include <tuple>

#include "engine/smooth_fraction.h"
#include "render/pixel_loop.h"
#include "tests/support/headless_engine.h"

namespace {

// Powers of two, so that the middle column and row lie exactly on the reference point.
constexpr int WIDTH = 64;
constexpr int HEIGHT = 32;
constexpr int GLITCH_MARK = 512;  // GLITCH_FRACTION as GetFractionAt gives it

class PixelWorker : public testing::TestWithParam<ReferenceStorage> {
protected:
    void Render(const char* re, const char* im, const char* zoom, int iterations,
                ReferenceStorage storage = GetParam()) {
        ASSERT_TRUE(engine->SetRatio(WIDTH, HEIGHT));
        ASSERT_TRUE(engine->SetPosition(re, im, zoom));
        // The thresholds are set after SetPosition, so that nothing done there can change the
        // choice before the render. Doubles are chosen by the first threshold alone, since the
        // second is -10 for them just as for FloatExp.
        g_longDoubleThreshold = storage == ReferenceStorage::Double ? 600 : -10;
        g_floatExpThreshold = storage == ReferenceStorage::LongDouble ? DEFAULT_FLOATEXP_THRESHOLD : -10;
        ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, iterations));
    }

    int CountPixels(auto holds) const {
        int count = 0;
        for (int x = 0; x < WIDTH; ++x) {
            for (int y = 0; y < HEIGHT; ++y) count += holds(x, y);
        }
        return count;
    }

    int Iteration(int x, int y) const { return engine->GetIterationAt(x, y); }
    int Fraction(int x, int y) const { return engine->GetFractionAt(x, y); }
    static bool IsNeverGuessed(int x, int y) { return x % 2 == 0 && y % 2 == 0; }

    HeadlessEngine engine;
};

INSTANTIATE_TEST_SUITE_P(Storages, PixelWorker,
                         testing::Values(ReferenceStorage::Double, ReferenceStorage::LongDouble,
                                         ReferenceStorage::FloatExp));

TEST_P(PixelWorker, ARotatedViewHasTheSmoothCountsOfDirectIteration) {
    g_rotate = 0.7;
    Render("0", "1", "1e9", 500);
    // If no iterations were skipped, the comparison would say nothing about the approximation.
    ASSERT_GT(engine->GetApproxIterations(), 2);
    const int wrong = CountPixels([&](int x, int y) {
        const std::complex<long double> offset(x - WIDTH / 2.0, y - HEIGHT / 2.0);
        // At the centre c is i itself, whose orbit alternates between -1 + i and -i for ever and
        // so has no smooth count.
        if (!IsNeverGuessed(x, y) || offset == 0.0L) return false;
        // The view is 4 / zoom high, so 4e-9 / HEIGHT is the size of a pixel.
        const auto c = std::complex<long double>(0, 1) + offset * std::polar(4e-9L / HEIGHT, -0.7L);
        std::complex<long double> z;
        int n = 0;
        for (; std::norm(z) <= 1e4; ++n) z = z * z + c;
        const long double expected = n - std::log2(std::log(std::abs(z)));
        // Stored fractions come in steps of 1 / 256, about 0.004, which the limit of 0.01 has to
        // allow for.
        return std::abs(Iteration(x, y) - Fraction(x, y) / 256.0 - expected) > 0.01;
    });
    EXPECT_EQ(wrong, 0);
}

// Around i the set repeats itself exactly, every 8 iterations and 2^10 times smaller.
TEST_P(PixelWorker, ViewsBeyondTheRangeOfDoublesRepeatAShallowOne) {
    for (const bool noApprox : {false, true}) {
        engine->SetNoApprox(noApprox);
        Render("0", "1", "1e20", 3000, ReferenceStorage::Double);
        const std::vector<int> shallow = engine.Iterations();
        Render("0", "1", "3.5074662110434039e471", 3000);  // times 2^1500
        const int wrong = CountPixels([&](int x, int y) {
            // 2^1500 is 150 repeats of 2^10, and 150 · 8 = 1200 more iterations. Counts end at the
            // limit of 3000. The shallow list runs column by column, hence x · HEIGHT + y.
            const int expected = std::min(shallow[x * HEIGHT + y] + 1200, 3000);
            return IsNeverGuessed(x, y) && Iteration(x, y) != expected;
        });
        EXPECT_LE(wrong, 2);
    }
}

TEST_P(PixelWorker, EveryPixelIsCountedAndPaintedAndFlatAreasAreGuessed) {
    // With no black among the key colours, a black pixel can be told as one inside the set.
    for (int key = 0; key < engine->GetNumOfColors(); ++key) engine->SetKeyColor({200, 100, 50}, key);
    engine->ApplyColors();
    Render("-0.6", "0", "1.5", 100);
    EXPECT_EQ(engine->GetProgress().done, 100);
    EXPECT_GT(engine->GetProgress().guessed, 40);
    EXPECT_EQ(Iteration(WIDTH / 2 + 1, HEIGHT / 2 + 1), 100);

    const int misguessed = CountPixels([&](int x, int y) {
        // In column 0, -1 % 2 is -1, so the parity test returns before x - 1 is read. What remains
        // are odd columns in even rows, between two neighbours of equal iteration.
        if (x == WIDTH - 1 || !IsNeverGuessed(x - 1, y) || Iteration(x - 1, y) != Iteration(x + 1, y)) return false;
        // The fraction has to be the mean of both neighbours; a doubled difference of 1 leaves
        // room for rounding to a whole number.
        return Iteration(x, y) != Iteration(x - 1, y) ||
               std::abs(2 * Fraction(x, y) - Fraction(x - 1, y) - Fraction(x + 1, y)) > 1;
    });
    EXPECT_EQ(misguessed, 0);

    const Bitmap& picture = engine->GetBitmap();
    const auto isMispainted = [&](int x, int y) {
        return (picture.Get(x, y) == ColorBGR()) != (Iteration(x, y) == 100);
    };
    EXPECT_EQ(CountPixels(isMispainted), 0);
    EXPECT_EQ(CountPixels([&](int x, int y) { return Iteration(x, y) == PIXEL_NOT_COMPUTED; }), 0);
}

// Until finer passes reach it, a coarse pass shows each of its pixels over the block right of and below it. A finer
// pixel that ends while its block is being filled must keep its own colour: black here only inside.
TEST_P(PixelWorker, APreviewNeverHidesAPixelThatIsDone) {
    for (int key = 0; key < engine->GetNumOfColors(); ++key) engine->SetKeyColor({200, 100, 50}, key);
    engine->ApplyColors();
    // Whether a finished pixel meets a block being filled depends on timing, so a single round
    // would prove little.
    for (int round = 0; round < 40; ++round) {
        Render("-0.6", "0", "1.5", 100);
        const Bitmap& picture = engine->GetBitmap();
        const int mispainted =
            CountPixels([&](int x, int y) { return (picture.Get(x, y) == ColorBGR()) != (Iteration(x, y) == 100); });
        ASSERT_EQ(mispainted, 0) << "in round " << round;
    }
}

TEST_P(PixelWorker, MirrorCopiesTheUpperHalfAcrossTheCentre) {
    engine->SetMirror(true);
    Render("0", "1", "1e9", 500);
    const int unlike = CountPixels([&](int x, int y) {
        // The copy is turned by half a circle, not flipped: 0, 0 belongs with 63, 31.
        const int partnerX = WIDTH - 1 - x, partnerY = HEIGHT - 1 - y;
        return Iteration(x, y) == PIXEL_NOT_COMPUTED || Iteration(x, y) != Iteration(partnerX, partnerY) ||
               Fraction(x, y) != Fraction(partnerX, partnerY);
    });
    EXPECT_EQ(unlike, 0);
}

TEST_P(PixelWorker, PixelsThatOutliveTheReferenceAreMarkedWhileReferencesAreLeft) {
    // A mark stands one short of the limit of 1000, so it can't be taken for a pixel inside the
    // set.
    const auto isMarked = [&](int x, int y) { return Fraction(x, y) == GLITCH_MARK && Iteration(x, y) == 999; };
    // The centre escapes after some 440 iterations; the left edge is inside the set.
    Render("0.25005", "0", "1e4", 1000);
    EXPECT_TRUE(isMarked(0, HEIGHT / 2));
    EXPECT_FALSE(isMarked(WIDTH - 2, HEIGHT / 2));

    // With no further references allowed, the pixel ends about where the reference did and carries
    // no mark, although it belongs to the inside.
    engine->SetMaxReferences(0);
    Render("0.25005", "0", "1e4", 1000);
    EXPECT_EQ(CountPixels(isMarked), 0);
    EXPECT_NEAR(Iteration(0, HEIGHT / 2), 448, 5);
}

TEST_P(PixelWorker, OnlyFloatExpCountsType51OneLess) {
    engine->SetFractalType(51);
    engine->SetSmoothMethod(SmoothMethod::Bailout2);
    // 6.5625 is 1.5^4 + 1.5, the first value beyond 2, so direct counting gives 2.
    Render("1.5", "0", "100", 50);  // 1.5, then 6.5625
    EXPECT_EQ(Iteration(WIDTH / 2, HEIGHT / 2), GetParam() == ReferenceStorage::FloatExp ? 1 : 2);
}

// From this seed the orbit of the point 0, a shallow view's only reference, escapes at once.
TEST_P(PixelWorker, AShallowViewShowsTheSetOfItsSeed) {
    g_seedR = 1.25;
    g_seedI = 0.125;
    engine->SetSmoothMethod(SmoothMethod::Bailout2);
    Render("-1.3", "-0.2", "4", 30);
    const int wrong = CountPixels([&](int x, int y) {
        const std::complex<double> c(-1.3 + (x - WIDTH / 2.0) / HEIGHT, -0.2 + (y - HEIGHT / 2.0) / HEIGHT);
        std::complex<double> z(g_seedR, g_seedI);
        int n = 0;
        for (; n < 30 && std::norm(z) <= 4; ++n) z = z * z + c;
        return IsNeverGuessed(x, y) && Iteration(x, y) != n;
    });
    EXPECT_EQ(wrong, 0);
    // Some pixels have to reach the limit, so that the comparison covers the inside as well.
    EXPECT_GT(CountPixels([&](int x, int y) { return Iteration(x, y) == 30; }), 0);
}

TEST_P(PixelWorker, WeightsDecideWhenAPixelHasEscaped) {
    // With weights 0 and 1 the imaginary part alone decides, with 1 and 0 the real part alone.
    const std::pair<double, double> weights[] = {{0, 1}, {1, 0}, {3, 2}};
    engine->SetSmoothMethod(SmoothMethod::Bailout2);
    for (const auto& weight : weights) {
        std::tie(g_realWeight, g_imagWeight) = weight;
        Render("0", "1", "1e9", 500);
        const int wrong = CountPixels([&](int x, int y) {
            // Marked pixels have no final count to compare. The check after the comparison keeps
            // them fewer than 64, so that they can't hide a failure.
            if (!IsNeverGuessed(x, y) || Fraction(x, y) == GLITCH_MARK) return false;
            const std::complex<long double> offset(x - WIDTH / 2.0, y - HEIGHT / 2.0);
            const auto c = std::complex<long double>(0, 1) + offset * (4e-9L / HEIGHT);
            std::complex<long double> z;
            int n = 0;
            for (; n < 500 && g_realWeight * z.real() * z.real() + g_imagWeight * z.imag() * z.imag() <= 4; ++n) {
                z = z * z + c;
            }
            return Iteration(x, y) != n;
        });
        EXPECT_EQ(wrong, 0) << weight.first << " : " << weight.second;
        EXPECT_LT(CountPixels([&](int x, int y) { return Fraction(x, y) == GLITCH_MARK; }), WIDTH);
    }
}

// The library's loop gives way at the first pixel of the fine pass, which leaves the coarse passes on show.
TEST_F(PixelWorker, ATaskThatThrowsFailsTheRenderAndLeavesTheBlocksPainted) {
    // Both are static because the lambda below becomes a plain function pointer and therefore
    // can't capture.
    static std::atomic<int> calls = 0;
    static PerturbationFn* const libraryLoop = g_xprecBinding.Perturbation4;
    g_xprecBinding.Perturbation4 = [](auto... arguments) {
        // The coarse passes take the pixels with even column and row, 64 · 32 / 4 = 512, so call
        // 513 is the first of the fine pass.
        if (++calls > WIDTH * HEIGHT / 4) throw std::runtime_error("out of order");
        return libraryLoop(arguments...);
    };
    // This test has no parameter, so it goes round the fixture's Render, whose default argument
    // asks for one.
    ASSERT_TRUE(engine->SetPosition("0", "1", "1e700"));
    EXPECT_FALSE(engine.Render(WIDTH, HEIGHT, 3000));
    EXPECT_EQ(engine->TakeRenderFailure(), "The render has failed: out of order");
    EXPECT_GT(CountPixels([&](int x, int y) { return Iteration(x, y) == PIXEL_NOT_COMPUTED; }), WIDTH * HEIGHT / 4);

    const Bitmap& picture = engine->GetBitmap();
    const int mispainted = CountPixels([&](int x, int y) {
        if (Iteration(x, y) != PIXEL_NOT_COMPUTED) return false;
        // The last column and row get no preview here, so their unfinished pixels must still be
        // black.
        if (x == WIDTH - 1 || y == HEIGHT - 1) return picture.Get(x, y) != ColorBGR();
        // Either of its two blocks may have been painted last.
        const auto shows = [&](int size) { return picture.Get(x, y) == picture.Get(x - x % size, y - y % size); };
        return !shows(2) && !shows(8);
    });
    EXPECT_EQ(mispainted, 0);

    // The pointer is global, so the library's loop has to be put back before the next render,
    // which then shows that the engine works on after a failure.
    g_xprecBinding.Perturbation4 = libraryLoop;
    EXPECT_TRUE(engine.Render(WIDTH, HEIGHT, 3000));
}

TEST(SmoothValue, FollowsTheMethodAndStaysAValidEntry) {
    // The result stands for iteration - fraction. With the high bailout, 10 - log2(ln √10001) = 10
    // - 2.2033 is stored as 8 and 0.2033. With a bailout of 2, the fraction tells where 2 lies
    // between the last two magnitudes: (5 - 2) / (5 - 1) = 0.75. Equal or infinite magnitudes give
    // no usable quotient, and the fraction is 0.
    const struct {
        SmoothMethod method;
        int iteration;
        double test1, test2;
        PixelValue expected;
    } cases[] = {
        {SmoothMethod::HighBailout, 10, 10001, 0, {8, 0.2033F}},
        {SmoothMethod::HighBailout, 10, 4, 0, {11, 0.4712F}},
        {SmoothMethod::HighBailout, 10, NAN, 0, {10, 0}},
        {SmoothMethod::HighBailout, 1, 10001, 0, {0, 1}},  // not −1, which is PIXEL_NOT_COMPUTED
        {SmoothMethod::Bailout2, 10, 25, 1, {10, 0.75F}},
        {SmoothMethod::Bailout2, 10, 25, 25, {10, 0}},
        {SmoothMethod::Bailout2, 10, HUGE_VAL, 1, {10, 0}},
    };
    for (const auto& c : cases) {
        const RenderPlan plan{.formula = {}, .smoothMethod = c.method, .bailout = 2};
        const PixelValue value = SmoothValue(plan, {{}, c.iteration, false, c.test1, c.test2});
        EXPECT_EQ(value.iteration, c.expected.iteration) << c.test1;
        EXPECT_NEAR(value.fraction, c.expected.fraction, 1e-4) << c.test1;
    }
}

}  // namespace
