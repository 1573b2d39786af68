#include "ui/window/find_minibrot.h"

#include <QGuiApplication>
#include <utility>

#include "engine/fractal_engine.h"
#include "platform/random.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/dialogs/value_dialogs.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/mouse.h"
#include "ui/window/rendering.h"
#include "ui/window/zooming.h"

bool g_findMinibrot = false;
int g_nonExactStep = 0;

namespace {

int g_minibrotStopExponent = 0;  // 0: on to the minibrot
int g_nonExactCycle = 0;         // every step of this number goes to a random pixel

bool IsNonExact() {
    return g_nonExactStep != 0;
}

bool IsImageFlat() {
    const IterationRange range = g_engine.GetIterationRange();
    return range.max - 3 < range.min;
}

// A random pixel outside the set that is not among the image's lowest. The longer it takes, the less it asks.
std::optional<PixelPos> DrawPixel() {
    constexpr int DRAWS_PER_CONCESSION = 22;
    constexpr int LEAST_MARGIN = 10;
    constexpr int MOST_DRAWS = 1'000'000;

    const IterationRange range = g_engine.GetIterationRange(true);
    int margin = (range.max - range.min) / 6;
    for (int draw = 1; draw <= MOST_DRAWS; ++draw) {
        const PixelPos pixel{Random() % g_engine.GetWidth(), Random() % g_engine.GetHeight()};
        if (draw % DRAWS_PER_CONCESSION == 0 && margin > LEAST_MARGIN) --margin;
        const int iteration = g_engine.GetIterationAt(pixel.x, pixel.y);
        if (iteration >= range.min + margin && iteration != g_engine.GetIterations()) return pixel;
    }
    return g_engine.FindHighestIteration();
}

// Near the lowest iteration count the way leads out of the pattern.
PixelPos AvoidLowPixel(PixelPos pixel) {
    const bool low = g_engine.GetIterationAt(pixel.x, pixel.y) - 8 < g_engine.GetIterationRange().min;
    return low ? g_engine.FindHighestIteration().value_or(pixel) : pixel;
}

void AdvanceCycle() {
    if (g_nonExactStep == g_nonExactCycle) {
        g_nonExactCycle = 1;
        g_nonExactStep = 0;
    }
    ++g_nonExactStep;
}

void TakeStep() {
    const bool continuing = std::exchange(g_findMinibrot, false);
    if (g_minibrotStopExponent != 0 && g_minibrotStopExponent <= g_engine.GetZoomExponent()) {
        ShowInformation(g_mainWindow, "Done", "Error");
        return;
    }
    ResetInteraction();

    const bool atRandom = IsNonExact() && g_nonExactStep == g_nonExactCycle;
    if (atRandom && IsImageFlat()) {
        g_findMinibrot = continuing;
        ZoomView({0, 0}, 1 / g_zoomSize);
        return;
    }
    std::optional<PixelPos> pixel = atRandom ? DrawPixel() : g_engine.FindFlatArea();
    if (!pixel) {
        ShowError(g_mainWindow, "Cannot find center");
        return;
    }
    if (IsNonExact()) {
        pixel = AvoidLowPixel(*pixel);
        AdvanceCycle();
    }
    SetTitleDetail(IsNonExact() ? std::to_string(g_nonExactCycle - g_nonExactStep) : "");

    const bool interiorShows = g_engine.GetIterations() == g_engine.GetIterationRange().max;
    RaiseIterations(1.5);
    if (interiorShows && !IsNonExact()) {
        ShowMessage(g_mainWindow, "Done", "Orvenzo");
        return;
    }

    // The flag makes the click a zoom rather than a pan. The click clears it, as any click of the user's does.
    g_findMinibrot = continuing;
    ClickAt(Qt::LeftButton, ImageToClient({pixel->x, pixel->y}));
    g_findMinibrot = true;
}

}  // namespace

void StartFindMinibrot() {
    const bool control = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    g_minibrotStopExponent = control ? StopExponentDlgProc(g_mainWindow) : 0;
    TakeStep();
}

void ContinueFindMinibrot() {
    // The user may have taken over since this was posted.
    if (g_findMinibrot && !g_engine.IsRunning()) TakeStep();
}

void ToggleNonExactFindMinibrot() {
    g_nonExactStep = IsNonExact() ? 0 : 1;
    g_nonExactCycle = 1;
}
