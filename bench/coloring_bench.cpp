// What the window's thread does between two renders, on a made-up picture with slopes and glitches.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "tests/support/hand_made_map.h"

namespace {

// Rolling hills, with glitches on their tops.
FractalEngine& EngineWithPicture(const benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    // The map keeps 16:9, so a width of 3840 gives 3840 × 2160 pixels.
    HandMadeMap map(width, width * 9 / 16);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < map.iterations.Height(); ++y) {
            // Both waves are scaled by the width, so each size shows the same hills. Heights run
            // from about 4100 to 5900.
            const double height = 5000 + 900 * std::sin(x * 20.0 / width) * std::cos(y * 17.0 / width);
            const int iteration = static_cast<int>(std::min(height, 5700.0));
            // The fraction counts down to the next iteration: a height of 5000.25 gives iteration
            // 5000 and fraction 0.75. Above 5700 the iteration stays at the cap and the pixel
            // becomes a glitch.
            map.Set(x, y, iteration, height > 5700 ? GLITCH_FRACTION : static_cast<float>(iteration + 1 - height));
        }
    }
    g_engine.SetSlopes({.on = true});
    g_engine.SetMaxReferences(0);
    if (!map.OpenIn(g_engine)) std::abort();
    return g_engine;
}

double SecondsToApplyColors(FractalEngine& engine, const cpu_set_t& processors) {
    // The mask is set before the clock starts, so its cost is not timed. It stays in force after
    // the return, until the next call replaces it.
    sched_setaffinity(0, sizeof processors, &processors);
    const auto start = std::chrono::steady_clock::now();
    engine.ApplyColors();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One thread and all of them take turns, and the best time of each counts.
void ApplyColors(benchmark::State& state) {
    FractalEngine& engine = EngineWithPicture(state);
    cpu_set_t all;
    // Read before the loop narrows it, so "all" means the processors this thread was allowed at
    // the start.
    sched_getaffinity(0, sizeof all, &all);

    double alone = INFINITY;
    double together = INFINITY;
    for ([[maybe_unused]] auto _ : state) {
        cpu_set_t one{};
        // Pinning to the processor it already runs on spares the thread a move.
        CPU_SET(sched_getcpu(), &one);
        alone = std::min(alone, SecondsToApplyColors(engine, one));
        // The run on all processors comes second, which also leaves the thread with its full mask
        // after the loop.
        const double seconds = SecondsToApplyColors(engine, all);
        together = std::min(together, seconds);
        // Only this run is reported as the iteration's time; the single-processor run shows up in
        // the counters alone.
        state.SetIterationTime(seconds);
    }
    state.counters["one_thread_ms"] = alone * 1000;
    state.counters["all_threads_ms"] = together * 1000;
    state.counters["speedup"] = alone / together;
}

template <class Operation>
void Time(benchmark::State& state, Operation operation) {
    FractalEngine& engine = EngineWithPicture(state);
    for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(operation(engine));
}

// Real time is used because the thread's own CPU time would leave out work done on other threads.
void AtLargeSize(benchmark::internal::Benchmark* timing) {
    timing->Arg(3840)->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(ApplyColors)->Arg(1920)->Arg(3840)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Time, GetBitmap, [](FractalEngine& e) { return &e.GetBitmap(); })->Apply(AtLargeSize);
BENCHMARK_CAPTURE(Time, GetIterationRange, [](FractalEngine& e) { return e.GetIterationRange(); })->Apply(AtLargeSize);
BENCHMARK_CAPTURE(Time, FindFlatArea, [](FractalEngine& e) { return e.FindFlatArea(); })->Apply(AtLargeSize);
BENCHMARK_CAPTURE(Time, FindGlitchReference, [](FractalEngine& e) {
    return e.FindGlitchReference();
})->Apply(AtLargeSize);
