// The pixel loops in vector lanes beside the plain scalar loop, on one core. `gain` is the ratio of their times.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include "tests/support/plain_pixel_loop.h"

namespace {

// A square part of the plane: its centre, the length of its side and the iteration limit.
struct View {
    complex<double> centre;
    double size;
    int iterations;
};

// Every pixel runs to the maximum.
constexpr View INSIDE{{-0.11, 0.07}, 1e-20, 2000};
// Pixels end after anything from twenty to all of the iterations.
constexpr View SPIRALS{{-0.7453, 0.1005}, 0.012, 5000};

constexpr int SIDE = 48;

// Measures processor time of the process, not time on the wall, so waiting while other programs
// run is not counted.
double CpuSeconds(auto work) {
    const std::clock_t start = std::clock();
    benchmark::DoNotOptimize(work());
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

template <class Real, class Step>
void Compare(benchmark::State& state, const Formula& formula, const View& view, const Step& step) {
    // Indexed by the number of the VectorWidth that AtEveryWidth passes as the argument, so the
    // names must keep the order of that enum.
    const char* const widthNames[] = {"SSE2", "AVX2", "AVX512"};
    state.SetLabel(widthNames[state.range(0)]);
    const auto width = static_cast<VectorWidth>(state.range(0));

    Scene<Real> scene(formula, view.centre, view.iterations, 1e-7);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            // Offsets from the centre, taken at the middle of each pixel: across a side they run
            // from about −0.49 to 0.49 times the size. Kept apart from the centre, an offset near
            // 1e-20 is not lost in a double.
            scene.pixels.push_back({view.size * ((x + 0.5) / SIDE - 0.5), view.size * ((y + 0.5) / SIDE - 0.5)});
        }
    }
    // An untimed pass counts the iterations of all pixels. If all 2304 pixels run to 2000, that is
    // 4,608,000 steps, and a pass of 9.216 ms comes to 2 ns a step.
    double steps = 0;
    for (const PixelEnd& end : scene.LaneEnds(width)) steps += end.iteration;

    double plain = HUGE_VAL, lanes = HUGE_VAL;
    while (state.KeepRunning()) {
        plain = std::min(plain, CpuSeconds([&] { return scene.PlainEnds(step); }));
        lanes = std::min(lanes, CpuSeconds([&] { return scene.LaneEnds(width); }));
    }
    // Both times are divided by the same count of steps, so the two figures compare directly and
    // their ratio equals the gain.
    state.counters["plain_ns"] = plain / steps * 1e9;
    state.counters["lanes_ns"] = lanes / steps * 1e9;
    state.counters["gain"] = plain / lanes;
}

void AtEveryWidth(benchmark::internal::Benchmark* benchmark) {
    // Registers only the widths that this processor supports, so Compare needs no check of its
    // own.
    for (const VectorWidth width : SupportedVectorWidths()) benchmark->Arg(static_cast<int>(width));
    benchmark->Iterations(5)->Unit(benchmark::kMillisecond);
}

template <class Real>
void Mandelbrot(benchmark::State& state) {
    Compare<Real>(state, {}, INSIDE, MandelbrotStep<Real, 2>{});
}

template <class Real>
void MandelbrotSpirals(benchmark::State& state) {
    Compare<Real>(state, {}, SPIRALS, MandelbrotStep<Real, 2>{});
}

template <class Real>
void BurningShip(benchmark::State& state) {
    // The formula goes to the scene and the step to the plain loop. The two must describe the same
    // fractal, or the gain would compare different work.
    Compare<Real>(state, {.type = 1}, INSIDE, step_kind::Plain<&Quadratic<Real>::BurningShip>{});
}

template <class Real>
void QuinticPartial(benchmark::State& state) {
    Compare<Real>(state, {.type = 27}, INSIDE, step_kind::Plain<&Quintic<Real>::Partial>{});
}

BENCHMARK(Mandelbrot<double>)->Apply(AtEveryWidth);
BENCHMARK(MandelbrotSpirals<double>)->Apply(AtEveryWidth);
BENCHMARK(BurningShip<double>)->Apply(AtEveryWidth);
BENCHMARK(QuinticPartial<double>)->Apply(AtEveryWidth);
// The same views again with floatexp in place of double.
BENCHMARK(Mandelbrot<floatexp>)->Apply(AtEveryWidth);
BENCHMARK(MandelbrotSpirals<floatexp>)->Apply(AtEveryWidth);
BENCHMARK(BurningShip<floatexp>)->Apply(AtEveryWidth);
BENCHMARK(QuinticPartial<floatexp>)->Apply(AtEveryWidth);

}  // namespace
