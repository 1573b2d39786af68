// The pixel loops in vector lanes beside the plain scalar loop, on one core. `gain` is the ratio of their times.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "tests/support/plain_pixel_loop.h"

namespace {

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

double CpuSeconds(auto work) {
    const std::clock_t start = std::clock();
    benchmark::DoNotOptimize(work());
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

template <class Real, class Step>
void Compare(benchmark::State& state, const Formula& formula, const View& view, const Step& step, VectorWidth width) {
    Scene<Real> scene(formula, view.centre, view.iterations, 1e-7);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            scene.pixels.push_back({view.size * ((x + 0.5) / SIDE - 0.5), view.size * ((y + 0.5) / SIDE - 0.5)});
        }
    }
    double steps = 0;
    for (const PixelEnd& end : scene.LaneEnds(width)) steps += end.iteration;

    double plain = HUGE_VAL, lanes = HUGE_VAL;
    while (state.KeepRunning()) {
        plain = std::min(plain, CpuSeconds([&] { return scene.PlainEnds(step); }));
        lanes = std::min(lanes, CpuSeconds([&] { return scene.LaneEnds(width); }));
    }
    state.counters["plain_ns"] = plain / steps * 1e9;
    state.counters["lanes_ns"] = lanes / steps * 1e9;
    state.counters["gain"] = plain / lanes;
}

template <class Real, class Step>
void Register(const std::string& name, const Formula& formula, const View& view, const Step& step) {
    const char* const widthNames[] = {"/SSE2", "/AVX2", "/AVX512"};
    for (const VectorWidth width : SupportedVectorWidths()) {
        benchmark::RegisterBenchmark((name + widthNames[static_cast<int>(width)]).c_str(),
                                     [=](benchmark::State& state) { Compare<Real>(state, formula, view, step, width); })
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
}

template <class Real>
bool RegisterFormulas(const std::string& real) {
    using step_kind::Plain;
    Register<Real>(real + "/Mandelbrot", {}, INSIDE, MandelbrotStep<Real, 2>{});
    Register<Real>(real + "/MandelbrotSpirals", {}, SPIRALS, MandelbrotStep<Real, 2>{});
    Register<Real>(real + "/BurningShip", {.type = 1}, INSIDE, Plain<&Quadratic<Real>::BurningShip>{});
    Register<Real>(real + "/QuinticPartial", {.type = 27}, INSIDE, Plain<&Quintic<Real>::Partial>{});
    return true;
}

[[maybe_unused]] const bool registered = RegisterFormulas<double>("double") && RegisterFormulas<floatexp>("floatexp");

}  // namespace
