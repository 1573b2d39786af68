// Renders a location without a display, solves its glitches as the window would, and saves the iteration map.

#include <chrono>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string_view>

#include "engine/fractal_engine.h"
#include "util/number_text.h"

namespace {

constexpr char USAGE[] = "usage: render_location FILE.zvr WIDTH HEIGHT OUT.zvb [--floatexp] [--no-approx]";

struct Work {
    std::int64_t computed = 0;
    int references = 0;
};

// Changes global settings, so it has to run before the render starts. An unknown switch ends the
// program with the usage text.
void ApplySwitch(std::string_view name) {
    if (name == "--floatexp") {
        g_longDoubleThreshold = 2;
        g_floatExpThreshold = 3;
    } else if (name == "--no-approx") {
        g_engine.SetNoApprox(true);
    } else {
        throw std::runtime_error(USAGE);
    }
}

// Renders once, then adds one reference at a time and waits for the render that follows. It
// returns the pixels iterated over all passes and the number of references added.
Work RenderAndSolveGlitches(int width, int height) {
    // Outlives the render thread that posts to it.
    static MessageQueue messages;
    g_engine.StartRender(width, height, g_engine.GetIterations(), messages.Handle());

    Work work;
    for (PixelPos last;; ++work.references) {
        // Blocks until a render reports its end. A nonzero wParam means that it did not finish,
        // and the engine's own reason is preferred to the plain "stopped".
        if (messages.Wait().wParam) throw std::runtime_error(g_engine.TakeRenderFailure().value_or("stopped"));
        work.computed += g_engine.GetPixelsIterated();
        // Tested after the count, so the last render is included: with a limit of 2 there are up
        // to three renders.
        if (work.references >= g_engine.GetMaxReferences()) return work;

        // The search for a first reference looks at the colours.
        g_engine.ApplyColors();
        const auto point = g_engine.FindGlitchReference();
        // Ends when no glitch is left, when the search returns the point just used, which would
        // repeat without progress, or when the engine refuses the reference.
        if (!point || *point == last || !g_engine.AddReference(point->x, point->y)) return work;
        last = *point;
    }
}

void Run(std::span<char*> arguments) {
    if (arguments.size() < 4) throw std::runtime_error(USAGE);
    const std::string location = arguments[0];
    const int width = LeadingInt(arguments[1]);
    const int height = LeadingInt(arguments[2]);
    const std::string map = arguments[3];
    // With exactly four arguments the rest is empty and no switch is applied.
    for (const char* name : arguments.subspan(4)) ApplySwitch(name);

    if (!g_engine.SetPositionCorners(-2, 2, -2, 2, width, height)) throw std::runtime_error(USAGE);
    if (!g_engine.OpenParameterFile(location)) throw std::runtime_error("could not open " + location);

    // The clock covers the renders and the search for glitches, but neither opening the location
    // nor saving the map.
    const auto start = std::chrono::steady_clock::now();
    const Work work = RenderAndSolveGlitches(width, height);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    if (!g_engine.SaveMapFile(map)) throw std::runtime_error("could not save " + map);
    std::printf("seconds=%.3f computed=%lld references=%d\n", elapsed.count(), static_cast<long long>(work.computed),
                work.references);
}

}  // namespace

int main(int argc, char* argv[]) {
    int status = 0;
    try {
        Run(std::span(argv, argc).subspan(1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    // Reached after a failure as well, so the engine is stopped before the static message queue is
    // destroyed at exit.
    g_engine.Stop(true);
    return status;
}
