/*
 * Carries out menu commands on the view. Those that change it ask or set first, then go through
 * Refresh or Render; a cancelled dialog leaves the running render alone. Those that search it ask
 * the engine for a pixel and move the pointer there. The two map commands only redraw the engine's
 * image and have the area repainted.
 */
#include "ui/window/view_commands.h"

#include "engine/fractal_engine.h"
#include "ui/dialogs/iterations_dialog.h"
#include "ui/dialogs/location_dialog.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/dialogs/size_dialog.h"
#include "ui/window/click_modes.h"
#include "ui/window/file_commands.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/mouse.h"
#include "ui/window/rendering.h"
#include "ui/window/window_shape.h"
#include "util/saturate.h"

namespace {

void PointAt(const std::optional<PixelPos>& pixel, const char* otherwise) {
    if (pixel) {
        MovePointerToPixel({pixel->x, pixel->y});
    } else {
        ShowInformation(g_mainWindow, otherwise);
    }
}

}  // namespace

void EditLocation() {
    if (LocationDlgProc(g_mainWindow)) Refresh();
}

void EditIterations() {
    const auto iterations = IterationsDlgProc(g_mainWindow);
    if (!iterations) return;
    // Set for every accepted dialog, even when the count itself stays the same.
    g_frameModified = true;
    // An empty box keeps the count; the other settings have changed all the same.
    if (*iterations != 0) g_engine.SetIterations(*iterations);
    Refresh();
}

void ResetLocation() {
    SetFileName({});
    g_engine.SetPosition("0", "0", "1");
    Refresh();
}

void ChooseImageSize() {
    // These two globals carry values both ways: they fill the dialog's boxes and hold the user's
    // choice afterwards.
    g_sizeDlgWidth = g_engine.GetWidth();
    g_sizeDlgHeight = g_engine.GetHeight();
    if (!SizeDlgProc(g_mainWindow, SizeMode::Image)) return;
    ResetInteraction();
    Render({g_sizeDlgWidth, g_sizeDlgHeight});
}

void ChooseRatio() {
    g_sizeDlgWidth = SaturateToInt(g_engine.GetRatioWidth());
    g_sizeDlgHeight = SaturateToInt(g_engine.GetRatioHeight());
    // SetRatio runs only after the dialog was accepted, and nothing is rendered if it returns
    // false.
    if (SizeDlgProc(g_mainWindow, SizeMode::Ratio) && g_engine.SetRatio(g_sizeDlgWidth, g_sizeDlgHeight)) Render();
}

void ResetRatio() {
    g_engine.SetRatio(DEFAULT_IMAGE_SIZE.width(), DEFAULT_IMAGE_SIZE.height());
    Render();
}

void ResetRotation() {
    StopRendering();
    g_rotate = 0;
    Render();
}

void CancelRendering() {
    // With a box or rectangle open, ESC ends here and the render goes on; it takes a second ESC to
    // stop that.
    if (CancelOutline()) return;
    ClearReferenceModes();
    ResetInteraction();
}

void CenterCursor() {
    PointAt(g_engine.FindFlatArea(), "Could not find center");
}

void FindGlitchCenter() {
    // The stop also keeps OnRenderDone from starting another automatic glitch pass while the user
    // looks at the glitch found here.
    StopRendering();
    PointAt(g_engine.FindGlitchReference(), "Could not find any glitches");
}

void FindHighestIteration() {
    // Says nothing when no pixel is found, unlike the two searches above.
    if (const auto pixel = g_engine.FindHighestIteration()) MovePointerToPixel({pixel->x, pixel->y});
}

void ShowIterations() {
    g_engine.DrawIterationMap();
    g_imageArea->InvalidateImage();
}

void ShowSmoothTransitionColors() {
    g_engine.DrawFractionMap();
    g_imageArea->InvalidateImage();
}
