#include "ui/window/glitch_solving.h"

#include "engine/fractal_engine.h"
#include "ui/window/image_area.h"
#include "ui/window/zoom_animation.h"

int g_autoSolveGlitches = 1;
bool g_nearPixels = false;
bool g_reuseReference = false;

namespace {

// The reference last added automatically. A search that finds it again would never get further.
int g_lastGlitchX = -1;
int g_lastGlitchY = -1;

void SetReuseReference(bool on) {
    g_reuseReference = on;
    g_engine.SetReuseReference(on);
}

}  // namespace

void ToggleAutoSolveGlitches() {
    g_autoSolveGlitches = g_autoSolveGlitches == 0 ? 1 : 0;
    StartGlitchSeries();
    if (g_autoSolveGlitches != 0) {
        SetReuseReference(false);
    } else {
        g_nearPixels = false;
    }
}

void ToggleReuseReference() {
    SetReuseReference(!g_reuseReference);
    if (g_reuseReference) g_autoSolveGlitches = 0;
}

bool SolveNextGlitch() {
    if (g_autoSolveGlitches == 0 || g_autoSolveGlitches > g_engine.GetMaxReferences()) return false;
    const auto glitch = g_engine.FindGlitchReference();
    if (!glitch) return false;
    ++g_autoSolveGlitches;
    if (glitch->x == g_lastGlitchX && glitch->y == g_lastGlitchY) return false;

    // Passes may follow each other faster than the progress timer ticks, so each shows its result.
    if (!g_animationRunning) {
        g_engine.ApplyColors();
        g_imageArea->InvalidateImage();
    }
    if (!g_engine.AddReference(glitch->x, glitch->y)) return false;
    g_lastGlitchX = glitch->x;
    g_lastGlitchY = glitch->y;
    return true;
}

void EndGlitchSeries() {
    if (g_autoSolveGlitches != 0) g_autoSolveGlitches = 1;
}

void StartGlitchSeries() {
    EndGlitchSeries();
    g_lastGlitchX = -1;
    g_lastGlitchY = -1;
}
