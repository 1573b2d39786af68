#pragma once

#include <vector>

#include "engine/fractal_engine.h"

// The program's engine with a message queue for a window.
class HeadlessEngine {
public:
    HeadlessEngine() = default;
    ~HeadlessEngine() { g_engine.Stop(true); }

    FractalEngine* operator->() const { return &g_engine; }

    void Start(int width, int height, int iterations) {
        g_engine.StartRender(width, height, iterations, messages.Handle());
    }

    // Waits for the latest render to end. False if it was stopped or has failed.
    bool Wait() {
        Message done = messages.Wait();
        while (!g_engine.IsLatestRender(done)) done = messages.Wait();
        return done.wParam == 0;
    }

    bool Render(int width, int height, int iterations) {
        Start(width, height, iterations);
        return Wait();
    }

    // Adds references for as long as glitches are found and references allowed. False if a render fails.
    bool SolveGlitches() {
        for (int count = 0; count < g_engine.GetMaxReferences(); ++count) {
            const auto point = g_engine.FindGlitchReference();
            if (!point || !g_engine.AddReference(point->x, point->y)) break;
            if (!Wait()) return false;
        }
        return true;
    }

    // Column after column.
    static std::vector<int> Iterations() {
        std::vector<int> iterations;
        for (int x = 0; x < g_engine.GetWidth(); ++x) {
            for (int y = 0; y < g_engine.GetHeight(); ++y) iterations.push_back(g_engine.GetIterationAt(x, y));
        }
        return iterations;
    }

    MessageQueue messages;
};
