// The Newton-Raphson search at a zoom of 1E728, by phase.

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

#include "engine/fractal_engine.h"
#include "ui/newton/minibrot_finder.h"

namespace {

// The search takes a stop flag; this one stays false, so a run is never cut short.
const std::atomic<bool> NEVER_STOP = false;

// A click in a window of 640 × 360.
void Search(benchmark::State& state, int x, int y) {
    if (!g_engine.OpenParameterFile(LOCATIONS_FOLDER "/glitches-80bit.zvr")) return state.SkipWithError("no location");
    const NewtonRequest request = {g_engine.GetPixelRe(x, y, 640, 360), g_engine.GetPixelIm(x, y, 640, 360),
                                   g_engine.GetZoomText(), 4};

    for ([[maybe_unused]] auto _ : state) {
        auto last = std::chrono::steady_clock::now();
        const char* phase = "period_s";
        // Charges the time since the last call to the phase that was running, and only then lets
        // the status choose the next one. With "Newton" after 2 s and "Determine" after 5 s, the
        // period gets 2 s, the nucleus 3 s and the size the rest.
        const auto charge = [&](const std::string& status) {
            const auto now = std::chrono::steady_clock::now();
            state.counters[phase] += std::chrono::duration<double>(now - std::exchange(last, now)).count();
            if (status.starts_with("Newton")) phase = "nucleus_s";
            if (status.starts_with("Determine")) phase = "size_s";
        };
        const auto result = FindNearestMinibrot(request, {NEVER_STOP, charge});
        // Closes the last phase, whose time no later status would charge.
        charge({});
        state.SetLabel(result ? "period " + std::to_string(result->period) + ", zoom " + result->zoom : "failed");
    }
}

// The first click is the exact middle of the window, the second 45 pixels right of it and 27
// below.
BENCHMARK_CAPTURE(Search, MinibrotInTheBox, 320, 180)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Search, MinibrotBesideTheBox, 365, 207)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
