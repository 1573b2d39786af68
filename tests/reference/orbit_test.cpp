/*
 * Runs ComputeOrbit with a small recording storage type and checks the values, lengths, glitch
 * thresholds and progress counts that come back. Each test calls Compute on the fixture, whose
 * constructor sets the FixedFloat precision before a number is made, and which lends the run its
 * stop flag and progress counter. Expected values are small integers worked by hand, or the same
 * iteration repeated in MPFR.
 */
#include "reference/orbit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "tests/support/mpfr_number.h"

namespace {

using testing::ElementsAre;

// Entries are appended in the order of the Store calls; the index is ignored. Keep returns the
// weighted squared size, from which a glitch threshold follows: 38 gives 1444, and times the
// Tolerance of 0.5 that is 722.
struct Recorder {
    static constexpr std::size_t ENTRY_BYTES = 16;
    static double Tolerance(const Formula&) { return 0.5; }

    Recorder(const Formula& weights, int) : formula(weights) {}

    double Store(int, const complex<FixedFloat>& z) { return Keep(z.re.ToDouble(), z.im.ToDouble()); }
    double Store(int, const complex<floatexp>& z) { return Keep(z.re.toDouble(), z.im.toDouble()); }

    double Keep(double x, double y) {
        re.push_back(x);
        im.push_back(y);
        return formula.realWeight * x * x + formula.imagWeight * y * y;
    }

    Formula formula;
    std::vector<double> re, im;
};

class OrbitTest : public testing::Test {
protected:
    OrbitTest() { FixedFloat::SetPrecision(40); }

    Orbit<Recorder> Compute(const Formula& formula, double re, double im, int iterations,
                            std::uint64_t memory = 24'000) {
        m_progress = 0;
        return ComputeOrbit<Recorder>(
            {formula, {FixedFloat(re), FixedFloat(im)}, iterations, m_stop, m_progress, memory});
    }

    std::atomic<bool> m_stop = false;
    std::atomic<int> m_progress = 0;
};

TEST_F(OrbitTest, HoldsTheValuesAfterEachStepFromTheSeed) {
    const auto orbit = Compute({}, 2, 0, 100);
    EXPECT_THAT(orbit.entries.re, ElementsAre(2, 6, 38, 1446, 2090918, 4371938082726));
    EXPECT_EQ(orbit.glitchThreshold[2], 38 * 38 * 0.5);

    // The seed takes the place of zero as the start: (0.5 - i)² is -0.75 - i, and adding 0.25
    // gives -0.5 - i.
    const auto seeded = Compute({.seedR = 0.5, .seedI = -1}, 0.25, 0, 1);
    EXPECT_THAT(seeded.entries.re, ElementsAre(-0.5));
    EXPECT_THAT(seeded.entries.im, ElementsAre(-1));
}

TEST_F(OrbitTest, EndsTwoEntriesAfterTheEscapeOrAtTheIterations) {
    // With c = 2 the values are 2, 6, 38, 1446. The last one escapes, so two more entries follow
    // and six are kept. A limit of 3 ends before the escape, and the length is then one more than
    // the entries. Zero weights hide an escape, as for 150 with realWeight 0.
    const struct {
        double c, realWeight;
        int iterations, entries, length;
    } cases[] = {
        {2, 1, INT_MAX, 6, 6}, {2, 1, 5, 5, 5},   {2, 1, 4, 4, 4},   {2, 1, 3, 3, 4}, {-1, 1, 50, 50, 51},
        {100, 1, 9, 3, 3},     {150, 1, 2, 2, 2}, {150, 0, 2, 2, 3}, {2, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << " for " << c.iterations);
        const auto orbit = Compute({.realWeight = c.realWeight}, c.c, 0, c.iterations);
        EXPECT_EQ(orbit.entries.re.size(), c.entries);
        EXPECT_EQ(m_progress, c.entries);
        EXPECT_EQ(orbit.length, c.length);
    }
}

TEST_F(OrbitTest, ValuesBeyondAFixedFloatKeepTheirSize) {
    mpfr_set_default_prec(200);
    for (const int power : {5, 12, 40, 300}) {
        SCOPED_TRACE(power);
        const auto orbit = Compute({.power = power}, 1.25, 0.5, 100);
        const complex<MpfrNumber> c{1.25, 0.5};
        complex<MpfrNumber> z;
        for (int i = 0; i < orbit.length; ++i) {
            z = (z ^ power) + c;
            const long double x = z.re.ToLongDouble(), y = z.im.ToLongDouble(), size = std::hypot(x, y);
            if (size < 1e150) {
                EXPECT_LT(std::hypot(orbit.entries.re[i] - x, orbit.entries.im[i] - y), size * 1e-11) << i;
            } else {
                EXPECT_TRUE(orbit.glitchThreshold[i] > 1e299 && std::isfinite(orbit.glitchThreshold[i])) << i;
            }
        }
    }
}

TEST_F(OrbitTest, AValueThatNeverCountsAsEscapedStaysFinite) {
    const auto orbit = Compute({.power = 70, .realWeight = 0, .imagWeight = 0}, 1.25, 0.5, 200);
    EXPECT_EQ(orbit.length, 201);
    EXPECT_GE(std::hypot(orbit.entries.re.back(), orbit.entries.im.back()), 1e150);
    // An infinite value times a weight of zero would be NaN, so a threshold of exactly 0 shows
    // that the last value is still finite.
    EXPECT_EQ(orbit.glitchThreshold[199], 0);
}

TEST_F(OrbitTest, AStoppedOrbitStoresNothingMore) {
    m_stop = true;
    const auto orbit = Compute({}, -1, 0, INT_MAX);
    EXPECT_THAT(orbit.entries.re, ElementsAre());
    EXPECT_EQ(orbit.length, INT_MAX + 1LL);
}

TEST_F(OrbitTest, FailsOnlyWhenItReallyOutgrowsTheMemory) {
    // 2400 bytes hold 100 entries and not 101, which is 24 bytes for each: ENTRY_BYTES and 8 more.
    EXPECT_EQ(Compute({}, -1, 0, 100, 2400).length, 101);
    EXPECT_THROW(Compute({}, -1, 0, 101, 2400), std::bad_alloc);
}

}  // namespace
