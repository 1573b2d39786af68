#include "ui/window/render_done.h"

#include <QScopedValueRollback>

#include "engine/fractal_engine.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/image_match/image_match.h"
#include "ui/sequence/examine_dialog.h"
#include "ui/sequence/recording.h"
#include "ui/window/file_commands.h"
#include "ui/window/find_minibrot.h"
#include "ui/window/glitch_solving.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/messages.h"
#include "ui/window/mouse.h"
#include "ui/window/recovery.h"
#include "ui/window/rendering.h"
#include "ui/window/status_bar.h"

bool g_firstRender = true;

namespace {

// In place of the engine's number for a render, in a WM_RENDER_DONE that no render has posted.
constexpr std::int64_t NO_RENDER = -1;

// The end of a render means nothing once the next one has begun.
bool IsCurrent(const Message& renderDone) {
    return renderDone.lParam == NO_RENDER ? !g_engine.IsRunning() : g_engine.IsLatestRender(renderDone);
}

void WarnAboutLibrary() {
    const std::string library = std::string("The library ") + XPREC_FILE_NAME;
    if (g_xprecStatus == XprecStatus::Missing) {
        ShowWarning(g_mainWindow,
                    library +
                        " could not be loaded. You may continue to use this application, but the speed of rendering "
                        "images on depths between 1e600 and 1e4900 will be significantly slower without this library",
                    "Missing file");
    } else if (g_xprecStatus == XprecStatus::Outdated) {
        ShowWarning(g_mainWindow, library + " is old. Please update this file.", "Old file");
    }
}

// g_firstRender stays set while the boxes are open, lest a render that ends meanwhile overwrite what they offer.
void AfterFirstRender() {
    static bool asking = false;
    if (asking) return;
    const QScopedValueRollback guard(asking, true);
    WarnAboutLibrary();
    OfferRecovery();
    g_firstRender = false;
}

void ReportFailure() {
    const auto failure = g_engine.TakeRenderFailure();
    if (!failure) return;
    EndAutomaticZooming();
    g_pendingJpeg = false;
    ShowError(g_mainWindow, *failure);
}

void OnTimer() {
    if (g_sequenceFrame != 0) OnSequenceTimer();
    ShowProgressStatus();
    ShowZoomStatus(false);
    if (g_engine.GetProgress().done > 0) g_imageArea->InvalidateImage();
}

void ShowResult() {
    ShowZoomStatus(true);
    EndGlitchSeries();
    KillProgressTimer();
    g_engine.ApplyColors();
    g_imageArea->RepaintImage();
}

void OnRenderDone(const Message& renderDone) {
    const bool finished = renderDone.wParam == 0 && !IsStopPending();
    ShowProgressStatus();
    if (g_examineDialog) {
        PostMessageTo(g_examineDialog, renderDone);
    } else if (finished && SolveNextGlitch()) {
        return;
    }

    ShowResult();
    ReportFailure();
    if (g_findMinibrot) PostAction(ContinueFindMinibrot);
    if (g_sequenceFrame != 0 && OnSequenceRenderDone(finished)) return;
    // Half an image has no score.
    if (g_imageMatch && finished) return ImageMatchStep(g_mainWindow);

    if (g_firstRender) {
        AfterFirstRender();
    } else {
        WriteRecoveryFile();
    }
    // A drag has stopped the render only to start another.
    if (g_pendingJpeg && !IsDragging()) SavePendingJpeg();
}

}  // namespace

void OnTimerOrRenderDone(const std::optional<Message>& renderDone) {
    if (!renderDone) {
        OnTimer();
    } else if (IsCurrent(*renderDone)) {
        OnRenderDone(*renderDone);
    }
}

void OnTimerOrRenderDoneGuarded(const std::optional<Message>& renderDone) {
    try {
        OnTimerOrRenderDone(renderDone);
    } catch (const std::exception&) {
        // Most likely memory has run short. The image is still there, and the user can save it.
        return;
    }
}

void PostRenderDone() {
    PostMessageTo(g_mainWindow, {WM_RENDER_DONE, 0, NO_RENDER});
}
