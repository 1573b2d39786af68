/*
 * Runs the same scene through the vector lanes and through a plain loop that takes one pixel at a
 * time, and demands exactly equal ends. Scatter fills a scene with pixels, the plain loop gives
 * the expected ends, and ExpectLanesGive repeats the lanes for each supported vector width. Many
 * tests also count the distinct iteration counts, because agreement says little when all pixels
 * end together.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "render/series_values.h"
#include "tests/support/plain_pixel_loop.h"

namespace {

// Not a whole number of groups or vectors.
constexpr int PIXELS = 3 * GROUP_LANES + 5;

template <class Real>
void Scatter(Scene<Real>& scene, Real size) {
    // The fixed seed repeats the same pixels in each run. The first three put a zero in one or
    // both parts, which random values would hardly ever do.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> part(-1, 1);
    scene.pixels = {{0, 0}, {size, 0}, {0, size}};
    while (scene.pixels.size() < PIXELS) scene.pixels.push_back({size * part(random), size * part(random)});
}

// NaN is unequal to itself, so without the second half two ends that both overflowed to NaN would
// count as different.
bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <class Real>
void ExpectLanesGive(const std::vector<PixelEnd>& plain, const Scene<Real>& scene) {
    for (const VectorWidth width : SupportedVectorWidths()) {
        const std::vector<PixelEnd> lanes = scene.LaneEnds(width);
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const PixelEnd &a = lanes[i], &b = plain[i];
            // ASSERT_TRUE returns from the function it stands in, which is why this comparison is
            // a void function of its own. The first mismatch ends it for the remaining widths too.
            ASSERT_TRUE(a.pos == b.pos && a.iteration == b.iteration && a.glitched == b.glitched &&
                        Same(a.test1, b.test1) && Same(a.test2, b.test2))
                << "type " << scene.loop.formula.type << ", power " << scene.loop.formula.power << ", width "
                << static_cast<int>(width) << ", pixel " << i << ": " << a.iteration << " for " << b.iteration;
        }
    }
}

template <class Real>
std::vector<PixelEnd> ExpectLanesEqualPlainLoop(const Scene<Real>& scene) {
    using AnyStep = std::function<Delta<Real>(const StepInput<Real>&)>;
    std::vector<PixelEnd> plain;
    // Wrapping the step in one std::function type lets a single PlainEnds for each Real serve all
    // formulas.
    WithStep<Real>(scene.loop.formula, scene.loop.binomial,
                   [&](const auto& step) { plain = scene.PlainEnds(AnyStep(step)); });
    ExpectLanesGive(plain, scene);
    return plain;
}

std::size_t DistinctCounts(const std::vector<PixelEnd>& ends) {
    std::set<int> counts;
    for (const PixelEnd& end : ends) counts.insert(end.iteration);
    return counts.size();
}

std::vector<Formula> EveryStep() {
    std::vector<Formula> formulas = {{.power = 21}};
    for (int type = 0; type < FRACTAL_TYPE_COUNT; ++type) {
        // Only formulas whose degree follows the power are repeated for several powers; for the
        // others power 2 is enough. Power 21 above lies beyond the range of this loop.
        const int highest = type == TYPE_MANDELBROT ? 12 : FractalTypeTable[type].degree == DEGREE_BY_POWER ? 6 : 2;
        for (int power = 2; power <= highest; ++power) {
            formulas.push_back({.type = type, .power = power, .factorAR = 0.9, .factorAI = 0.3, .imagWeight = 0.75});
        }
    }
    return formulas;
}

template <class Real>
class LanesTest : public testing::Test {};
using Reals = testing::Types<double, floatexp>;
TYPED_TEST_SUITE(LanesTest, Reals);

TYPED_TEST(LanesTest, EveryFormulaEqualsThePlainLoop) {
    for (const Formula& formula : EveryStep()) {
        Scene<TypeParam> scene(formula, {-0.11, 0.07}, 120, 0.5);
        Scatter<TypeParam>(scene, 1.2);
        for (const bool cutShort : {true, false}) {
            scene.loop.cutGlitchesShort = cutShort;
            scene.loop.start = cutShort ? 0 : 3;
            const std::vector<PixelEnd> ends = ExpectLanesEqualPlainLoop(scene);
            EXPECT_GT(DistinctCounts(ends), 4) << "type " << formula.type;
        }
    }
}

TYPED_TEST(LanesTest, OverflowEndsAPixelAsEscaped) {
    Scene<TypeParam> scene({.power = 300}, {0.1, 0.1}, 20, 1e-3);
    // In doubles 20^300 is about 1e390 and overflows at once, while 5^300 is about 5e209, which
    // still fits and overflows only when it is squared. Both must end as an escape, not as a
    // glitch.
    scene.pixels = {{20, 0}, {3, 4}};
    scene.loop.cutGlitchesShort = false;
    for (const PixelEnd& end : ExpectLanesEqualPlainLoop(scene)) {
        EXPECT_EQ(end.iteration, 2);
        EXPECT_FALSE(end.glitched);
    }
}

TYPED_TEST(LanesTest, NothingToIterateEndsAtTheStart) {
    Scene<TypeParam> scene({}, {0, 1}, 10, 0);
    Scatter<TypeParam>(scene, 1);
    scene.loop.start = scene.loop.limit;
    EXPECT_EQ(ExpectLanesEqualPlainLoop(scene).back().iteration, 10);
}

TYPED_TEST(LanesTest, StopAbandonsThePixelsUnderWay) {
    const Scene<TypeParam> scene({}, {-0.1, 0}, 100'000, 0);
    std::atomic<bool> stop = false;
    int ended = 0;
    LanePipeline<TypeParam> pipeline(scene.loop, stop, [&](const PixelEnd&) {
        ++ended;
        stop = true;
    });
    // This pixel has no offset from an orbit that stays bounded, so it would run to the limit of
    // 100,000. The next one escapes early, and its callback sets the stop, so the first is dropped
    // without a callback.
    pipeline.Add({0, 0}, {0, 0}, {0, 0});
    pipeline.Add({1, 0}, {3, 0}, {3, 0});
    pipeline.Drain();
    EXPECT_EQ(ended, 1);
}

// These orbits are exact in doubles and repel their neighbours. Their parts that are 0 become the zero value.
TEST(Lanes, FloatExpEqualsThePlainLoopFarBelowTheRangeOfDoubles) {
    const struct {
        Formula formula;
        complex<double> c;
    } cases[] = {{{}, {0, 1}}, {{.type = 1}, {-2, 0}}, {{.type = 2}, {-2, 0}}, {{.type = 6}, {-2, 0}}};
    for (const auto& c : cases) {
        Scene<floatexp> scene(c.formula, c.c, 2000, 1e-3);
        // 2^-1500 is below the smallest double. Around c = i the orbit alternates between -1 + i
        // and -i, where a delta grows by a factor of 4√2 in two steps, or 1.25 bits a step. It
        // needs about 1200 steps to reach 1, which the limit of 2000 allows.
        Scatter(scene, floatexp(1, -1500));
        EXPECT_GT(DistinctCounts(ExpectLanesEqualPlainLoop(scene)), 2) << "type " << c.formula.type;
    }
}

TEST(Lanes, DecadeScaledLoopsEqualThePlainLoop) {
    const struct {
        int power;
        complex<double> c;
        double scale, size;
    } cases[] = {{2, {0, 1}, 1e-200, 1e-300}, {3, {-0.11, 0.07}, 1e-3, 1200}};
    for (const auto& c : cases) {
        Scene<double> scene({.power = c.power}, c.c, 2000, 1e-3);
        Scatter(scene, c.size);
        scene.loop.deltaScale = c.scale;
        WithScaledStep<double>(c.power, c.scale, [&](const auto& step) {
            const std::vector<PixelEnd> plain = scene.PlainEnds<true>(step);
            EXPECT_GT(DistinctCounts(plain), 4);
            ExpectLanesGive(plain, scene);
        });
    }
}

TEST(Lanes, SeriesEqualsThePlainSum) {
    Scene<floatexp> scene({}, {0, 0}, 1, 0);
    Scatter(scene, floatexp(1, -2000));
    for (const int terms : {1, 2, 60}) {
        std::vector<floatexp> re, im;
        for (int k = 1; k <= terms; ++k) {
            // Pixels are near 2^-2000, so the k-th power is near 2^(-2000k), and these exponents
            // bring each product back to about 2^-k and 2^(-2k). Without them the terms would
            // differ too much in size for the later ones to affect the sum.
            re.emplace_back(1 + 1.0 / (k + 1), 1999 * k);
            im.emplace_back(-1 - 1.0 / (k + 2), 1998 * k);
        }
        for (const VectorWidth width : SupportedVectorWidths()) {
            std::vector<complex<floatexp>> values = scene.pixels;
            ApplySeries(re, im, values, width);
            for (std::size_t i = 0; i < values.size(); ++i) {
                complex<floatexp> sum = complex<floatexp>{re[0], im[0]} * scene.pixels[i];
                for (int k = 1; k < terms; ++k) sum += complex<floatexp>{re[k], im[k]} * (scene.pixels[i] ^ (k + 1));
                ASSERT_TRUE(values[i].re == sum.re && values[i].im == sum.im) << terms << " terms, pixel " << i;
            }
        }
    }
}

}  // namespace
