// The reference orbit of power 2 and the series approximation. Each benchmark times two ways of doing the same work in
// turns and reports their best times and the ratio, which a busy machine disturbs least.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "reference/orbit.h"
#include "render/series_approximation.h"
#include "tests/support/mpfr_number.h"

namespace {

constexpr int STEPS = 10000;
constexpr int TURNS = 7;

const std::atomic<bool> NEVER_STOP = false;

// This orbit stays bounded and never settles, so all its digits keep changing.
const std::string C_RE = "-0.390540870218400";
const std::string C_IM = "0.5867879073469687";

// The work must take exactly STEPS steps, as the time is divided by that number: 50 ms come out as
// 5 µs a step.
double MicrosecondsPerStep(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / STEPS;
}

// Runs both kinds of work in each iteration, so a slow spell of the machine tends to hit both. A
// ratio below 1 means that the first is faster: 3 µs beside 4 µs gives 0.75.
void Compare(benchmark::State& state, const char* name, const auto& work, const char* baseName, const auto& baseWork) {
    double best = std::numeric_limits<double>::infinity(), baseBest = best;
    for ([[maybe_unused]] auto _ : state) {
        best = std::min(best, MicrosecondsPerStep(work));
        baseBest = std::min(baseBest, MicrosecondsPerStep(baseWork));
    }
    state.counters[name + std::string("_us")] = best;
    state.counters[baseName + std::string("_us")] = baseBest;
    state.counters["ratio"] = best / baseBest;
}

// Sets the precision first, for the numbers are made under it. The tail alone has as many digits
// as the precision asks for, so no part of the number is left at zero.
complex<FixedFloat> ReferenceAt(int digits) {
    FixedFloat::SetPrecision(digits);
    const std::string tail(digits, '7');
    return {FixedFloat(C_RE + tail), FixedFloat(C_IM + tail)};
}

// The storage that ComputeOrbit is instantiated with. It keeps each point as a pair of floatexp
// and hands back the squared modulus.
struct Entries {
    static constexpr std::size_t ENTRY_BYTES = sizeof(complex<floatexp>);
    static double Tolerance(const Formula&) { return 1e-7; }

    Entries(const Formula&, int capacity) : values(capacity) {}

    // Narrows the point to floatexp and leaves the rest to the other overload, so both return the
    // same measure: 0.3 + 0.4i gives 0.25.
    double Store(int i, const complex<FixedFloat>& z) {
        return Store(i, {floatexp().setFixedFloat(z.re), floatexp().setFixedFloat(z.im)});
    }
    double Store(int i, const complex<floatexp>& z) {
        values[i] = z;
        return (z.re * z.re + z.im * z.im).toDouble();
    }

    LazyArray<complex<floatexp>> values;
};

Orbit<Entries> OurOrbit(int digits) {
    std::atomic<int> progress = 0;
    // The default formula is used, and nobody reads the progress, which only has to outlive the
    // call.
    return ComputeOrbit<Entries>({{}, ReferenceAt(digits), STEPS, NEVER_STOP, progress});
}

void MpfrOrbit(int digits) {
    // The default precision applies to numbers initialised later, so it is set before the first of
    // them is made.
    mpfr_set_default_prec(std::lround(digits * std::log2(10)));
    const std::string tail(digits, '7');
    MpfrNumber re(C_RE + tail), im(C_IM + tail), x, y, xx, yy, sum;
    for (int i = 0; i < STEPS; ++i) {
        // x + y is formed first, because y is soon overwritten with the square of this sum.
        // Subtracting both squares from that leaves 2xy without a general multiplication.
        mpfr_add(sum.Get(), x.Get(), y.Get(), MPFR_RNDZ);
        mpfr_sqr(xx.Get(), x.Get(), MPFR_RNDZ);
        mpfr_sqr(yy.Get(), y.Get(), MPFR_RNDZ);
        mpfr_sqr(y.Get(), sum.Get(), MPFR_RNDZ);
        mpfr_sub(sum.Get(), y.Get(), xx.Get(), MPFR_RNDZ);
        mpfr_sub(x.Get(), sum.Get(), yy.Get(), MPFR_RNDZ);
        mpfr_add(y.Get(), x.Get(), im.Get(), MPFR_RNDZ);
        mpfr_sub(sum.Get(), xx.Get(), yy.Get(), MPFR_RNDZ);
        mpfr_add(x.Get(), sum.Get(), re.Get(), MPFR_RNDZ);
        // Each step reads out both parts in low precision, as the other orbit stores an entry for
        // each of its points.
        benchmark::DoNotOptimize(mpfr_get_d(x.Get(), MPFR_RNDZ) + mpfr_get_d(y.Get(), MPFR_RNDZ));
    }
}

// The whole orbit as a render computes it. The argument is the number of digits.
void OrbitBesideMpfr(benchmark::State& state) {
    const int digits = static_cast<int>(state.range(0));
    const auto ours = [&] {
        // An orbit that ran its full course has more than STEPS entries. A shorter one would make
        // the time per step look too good.
        if (OurOrbit(digits).length <= STEPS) state.SkipWithError("the orbit escaped");
    };
    Compare(state, "orbit", ours, "mpfr", [&] { MpfrOrbit(digits); });
}

// The side threads pay where the ratio is below 1; MIN_PARALLEL_LIMBS follows from it.
void SideThreadsBesideOneThread(benchmark::State& state) {
    const auto c = ReferenceAt(static_cast<int>(state.range(0)));
    const auto iterate = [&](int processors) {
        // Each run starts from a fresh z, so both processor counts do the same steps. The step is
        // declared after z and is therefore destroyed before it.
        complex<FixedFloat> z;
        ParallelStep step(z, c, processors);
        for (int i = 0; i < STEPS; ++i) step.Advance();
    };
    Compare(
        state, "threads", [&] { iterate(ProcessorCount()); }, "one", [&] { iterate(1); });
}

// A pass of the series beside a step of its orbit at 116 digits. The argument is the number of terms.
void SeriesBesideOrbit(benchmark::State& state) {
    // Computed once, outside the timing. The request reaches it through a lambda that captures by
    // reference, so it has to live as long as the request.
    const auto orbit = OurOrbit(116);
    std::atomic<int> progress = 0;
    SeriesRequest request{.formula = {},
                          .binomial = {},
                          .terms = static_cast<int>(state.range(0)),
                          .tolerance = 1e-3,
                          .bailoutSquared = 4,
                          .maxIterations = STEPS,
                          .orbitLength = orbit.length,
                          .orbit = [&](int index) { return orbit.entries.values[index]; },
                          .probeOffsets = {},
                          .stop = NEVER_STOP,
                          .progress = progress};
    request.probeOffsets.fill({3e-100, 2e-100});
    const auto series = [&] {
        // The time is divided by STEPS, which is fair only if the series got through all of them.
        if (FindSeries(request).skip < STEPS) state.SkipWithError("a probe failed");
    };
    // The baseline computes the same orbit anew at the same 116 digits, so the ratio tells what a
    // series costs beside the orbit it runs along.
    Compare(state, "series", series, "orbit", [] { OurOrbit(116); });
}

// Each of the seven iterations runs both kinds of work once. Real time is reported, as part of the
// work may be on other threads.
void InTurns(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(TURNS)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(OrbitBesideMpfr)->ArgsProduct({{36, 316, 1016, 5016}})->Apply(InTurns);
BENCHMARK(SideThreadsBesideOneThread)->ArgsProduct({{1016, 2016, 3016, 4016, 5016, 7016, 10016}})->Apply(InTurns);
BENCHMARK(SeriesBesideOrbit)->ArgsProduct({{5, 10, 30, 60, 120}})->Apply(InTurns);

}  // namespace
