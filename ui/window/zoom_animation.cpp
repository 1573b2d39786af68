#include "ui/window/zoom_animation.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/fractal_engine.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/messages.h"
#include "util/number_text.h"

bool g_animateZoom = true;
bool g_animationRunning = false;

namespace {

constexpr int LAST_FRAME = 10;
constexpr std::chrono::milliseconds FRAME_PAUSE(7);

// Counts starts and stops, so that frames still on their way from an earlier animation are dropped.
int g_animationGeneration = 0;
std::jthread g_animationThread;
std::function<void()> g_waitingAction;

// The part of the bitmap that fills the area in this frame: the whole at first, the new view at last.
Rect SourceOfFrame(const ZoomAnimation& animation, int frame) {
    const double size = std::clamp(animation.zoomSize, 1, 10'000);
    const double factor = animation.noZoom ? 1 : animation.zoomOut ? 1 / size : size;
    const auto span = [&](int center, int length) {
        const double half = length / (2 * factor);
        const double before = std::trunc(center - half) * frame / LAST_FRAME;
        const double after = std::trunc(length - (center + half)) * frame / LAST_FRAME;
        return std::pair(static_cast<int>(before), std::max(static_cast<int>(length - after - before), 1));
    };
    const auto [left, width] = span(animation.x, animation.bitmap.Width());
    const auto [top, height] = span(animation.y, animation.bitmap.Height());
    return {left, top, width, height};
}

void RunWaitingAction() {
    if (g_waitingAction && !g_animationRunning) std::exchange(g_waitingAction, nullptr)();
}

void EndAnimation() {
    ++g_animationGeneration;
    g_animationThread = {};
    if (std::exchange(g_animationRunning, false)) g_imageArea->RemoveFrame();
}

void PostUnlessStale(int generation, std::function<void()> action) {
    PostAction([generation, action = std::move(action)] {
        if (generation == g_animationGeneration) action();
    });
}

// False when a stop has cut it short.
bool Pause(const std::stop_token& stop) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any().wait_for(lock, stop, FRAME_PAUSE, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace

void StartAnimation(ZoomAnimation animation) {
    EndAnimation();
    g_animationRunning = true;
    // Frame 0 at once: the engine's image may hold the preview before the thread has drawn anything.
    g_imageArea->ShowFrame(animation.bitmap);
    g_animationThread = std::jthread(ZoomAnimationThread, std::move(animation), g_animationGeneration);
}

void StopAnimation() {
    g_waitingAction = nullptr;
    EndAnimation();
}

void AfterAnimation(std::function<void()> action) {
    g_waitingAction = std::move(action);
    // A timer, since a posted event would overtake the input that waits in the window system's queue.
    QTimer::singleShot(1, g_mainWindow, RunWaitingAction);
}

bool IsActionWaiting() {
    return g_waitingAction != nullptr;
}

void ZoomPreview(const ZoomAnimation& animation) {
    Bitmap& image = g_engine.GetBitmap();
    image.Fill({});
    Stretch(image, image.Bounds(), animation.bitmap, SourceOfFrame(animation, LAST_FRAME),
            animation.zoomOut ? StretchMode::Halftone : StretchMode::Nearest);
    g_engine.ReadBackBitmap();
}

void ZoomAnimationThread(const std::stop_token& stop, const ZoomAnimation& animation, int generation) {
    try {
        RunZoomAnimation(stop, animation, generation);
    } catch (const std::exception&) {
        PostAction([generation] { ShowMessage(g_mainWindow, Format("Krash: %d", generation), "Krash"); });
    }
    PostUnlessStale(generation, [] {
        EndAnimation();
        RunWaitingAction();
    });
}

void RunZoomAnimation(const std::stop_token& stop, const ZoomAnimation& animation, int generation) {
    for (int index = 1; index <= LAST_FRAME && Pause(stop); ++index) {
        auto frame = std::make_shared<Bitmap>(animation.bitmap.Width(), animation.bitmap.Height());
        Stretch(*frame, frame->Bounds(), animation.bitmap, SourceOfFrame(animation, index), StretchMode::Halftone);
        PostUnlessStale(generation, [frame] { g_imageArea->ShowFrame(std::move(*frame)); });
    }
}
