/*
 * Starts, times and stops renders for the rest of the interface. Render and ZoomView both pass
 * through WatchNewRender before they call the engine, so the clock and the progress timer already
 * run when work begins. Stopping is a separate step that Render leaves to its callers; Refresh
 * does it through ResetInteraction. The clock, the timer and the count of pending stops are shared
 * by all of these functions.
 */
#include "ui/window/rendering.h"

#include <QBasicTimer>

#include "engine/fractal_engine.h"
#include "ui/sequence/examine_dialog.h"
#include "ui/sequence/recording.h"
#include "ui/window/find_minibrot.h"
#include "ui/window/glitch_solving.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/messages.h"
#include "ui/window/window_shape.h"
#include "ui/window/zoom_animation.h"
#include "util/saturate.h"

bool g_autoIterations = true;

namespace {

std::chrono::steady_clock::time_point g_startTime;
QBasicTimer g_progressTimer;
// A count, not a flag: two stops may come before the first posted decrement runs, and the first
// must not clear the second.
int g_pendingStops = 0;

// An image larger than the window keeps its size; only its width follows a window of arbitrary shape.
QSize RefreshedSize() {
    const QSize image = ImageSize();
    const QSize area = ImageAreaSize();
    if (image.width() < area.width() || image.height() < area.height()) return area;
    if (!g_arbitrarySize) return image;
    // An image 1280x720 over an area of 800x600 becomes 720 * 800 / 600 = 960 wide. The product is
    // taken in 64 bits, as it may not fit an int.
    return {SaturateToInt(std::int64_t{image.height()} * area.width() / area.height()), image.height()};
}

}  // namespace

void Render(QSize size) {
    WatchNewRender();
    g_engine.StartRender(size.width(), size.height(), g_engine.GetIterations());
}

void Render() {
    Render(ImageSize());
}

void Refresh() {
    ResetInteraction();
    if (!RefreshExaminedFrame()) Render(RefreshedSize());
}

void ZoomView(QPoint pixel, double factor, bool reuse) {
    WatchNewRender();
    g_engine.ZoomAt(pixel.x(), pixel.y(), factor, g_engine.GetWidth(), g_engine.GetHeight(), reuse);
}

void WatchNewRender() {
    EndSequence();
    RestartRenderClock();
    ArmProgressTimer();
    StartGlitchSeries();
}

void RestartRenderClock() {
    g_startTime = std::chrono::steady_clock::now();
}

std::chrono::milliseconds RenderClock() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_startTime);
}

void ArmProgressTimer(std::chrono::milliseconds period) {
    g_progressTimer.start(static_cast<int>(period.count()), g_mainWindow);
}

void KillProgressTimer() {
    g_progressTimer.stop();
}

bool IsProgressTimer(int qtTimerId) {
    return qtTimerId == g_progressTimer.timerId();
}

void StopRendering() {
    g_engine.Stop();
    StopAnimation();
    ++g_pendingStops;
    // Queued behind any WM_RENDER_DONE already posted, so OnRenderDone still finds the stop
    // pending when it handles that message.
    PostAction([] { --g_pendingStops; });
}

bool IsStopPending() {
    return g_pendingStops > 0;
}

void EndAutomaticZooming() {
    g_findMinibrot = false;
    EndSequence();
    StopAutoSolvingFrames();
}

void ResetInteraction() {
    StopRendering();
    EndAutomaticZooming();
}

void RaiseIterations(double factor) {
    constexpr std::int64_t LEAST_ROOM = 2000;
    constexpr std::int64_t NEW_ROOM = 3000;
    const auto floor = static_cast<std::int64_t>(factor * g_engine.GetIterationRange().min);
    // With a smallest count of 1000 and a factor of 2, a limit below 4000 becomes 5000 and any
    // other stays. The limit is never lowered.
    if (g_engine.GetIterations() < floor + LEAST_ROOM) g_engine.SetIterations(SaturateToInt(floor + NEW_ROOM));
}
