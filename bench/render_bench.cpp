// Renders on the threads and allocator arenas that the engine keeps, beside the same renders as they used to run: each
// on threads made for it, with arenas of the allocator's own choosing. Both kinds run in a process of their own, for
// the arenas are the process's, and `kept` is the ratio of their best times.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "engine/fractal_engine.h"
#include "platform/memory.h"

namespace {

struct View {
    const char *re, *im, *zoom;
    int iterations;
};

// Mostly quick pixels: the threads' start is a large share of the render.
constexpr View SEAHORSES{"-0.7453", "0.1005", "80", 2000};
// A deep minibrot that takes a reference orbit and a series.
constexpr View MINIBROT{"-0.158777618613102099528659899861424568251640808190108636692131668343401",
                        "1.113779364053816634273275278316781516450501636333824827027833562032674", "1E59", 30000};

constexpr int RENDERS = 12;

double RenderSeconds(FractalEngine& engine, const View& view, int width, MessageQueue& messages) {
    engine.SetPosition(view.re, view.im, view.zoom);
    const auto start = std::chrono::steady_clock::now();
    engine.StartRender(width, width * 9 / 16, view.iterations, messages.Handle(), true);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    while (messages.Poll()) {
    }
    return elapsed.count();
}

// The best of the renders, alternating between two widths so that each render makes its maps anew.
double BestSeconds(const View& view, bool kept) {
    if (kept) BoundAllocatorArenas();
    MessageQueue messages;
    auto engine = std::make_unique<FractalEngine>();
    double best = HUGE_VAL;
    for (int render = 0; render < RENDERS; ++render) {
        if (!kept) engine = std::make_unique<FractalEngine>();
        best = std::min(best, RenderSeconds(*engine, view, 960 + render % 2, messages));
    }
    return best;
}

double BestSecondsInANewProcess(const View& view, bool kept) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return NAN;
    const pid_t child = fork();
    if (child == 0) {
        const double seconds = BestSeconds(view, kept);
        _exit(write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
    }
    close(pipeEnds[1]);
    double seconds = NAN;
    if (child < 0 || read(pipeEnds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = NAN;
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return seconds;
}

void Compare(benchmark::State& state, const View& view) {
    double before = HUGE_VAL, kept = HUGE_VAL;
    while (state.KeepRunning()) {
        before = std::min(before, BestSecondsInANewProcess(view, false));
        kept = std::min(kept, BestSecondsInANewProcess(view, true));
    }
    state.counters["before_ms"] = before * 1e3;
    state.counters["kept_ms"] = kept * 1e3;
    state.counters["kept"] = before / kept;
}

void Seahorses(benchmark::State& state) {
    Compare(state, SEAHORSES);
}

void Minibrot(benchmark::State& state) {
    Compare(state, MINIBROT);
}

BENCHMARK(Seahorses)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Minibrot)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
