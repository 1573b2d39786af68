/*
 * Keeps the click modes and carries out a click in one of them. A click first has to be admitted
 * by BeginFrameChange; then a reference mode takes precedence over the eraser. Choosing one
 * reference mode clears the other, but the eraser flag is not touched by that.
 */
#include "ui/window/click_modes.h"

#include <algorithm>

#include "engine/fractal_engine.h"
#include "ui/sequence/examine_dialog.h"
#include "ui/window/image_area.h"
#include "ui/window/rendering.h"
#include "ui/window/zooming.h"

bool g_addReferenceMode = false;
bool g_setMainReferenceMode = false;
bool g_eraserMode = false;
bool g_clickGuard = false;
bool g_frameModified = false;

namespace {

void PlaceReference(QPoint pixel) {
    // Read first, because ClearReferenceModes resets the flag. While the examine dialog is open
    // the mode stays on, so further clicks place further references.
    const bool main = g_setMainReferenceMode;
    if (g_examineDialog) {
        g_examineDialog->activateWindow();
    } else {
        ClearReferenceModes();
    }
    RestartRenderClock();
    if (g_engine.AddReference(pixel.x(), pixel.y(), main)) ArmProgressTimer();
}

void EraseBox(const QRect& box) {
    const QPoint first = ClientToImage(box.topLeft());
    // Built from the size because QRect's bottomRight lies one pixel inside; the end is exclusive,
    // as the loops need.
    const QPoint end = ClientToImage(box.topLeft() + QPoint(box.width(), box.height()));
    // A box near the edge may reach outside the image, so both ends are clamped to it.
    for (int x = std::max(first.x(), 0); x < std::min(end.x(), g_engine.GetWidth()); ++x) {
        for (int y = std::max(first.y(), 0); y < std::min(end.y(), g_engine.GetHeight()); ++y)
            g_engine.ErasePixel(x, y);
    }
    // Once for the whole box, after the last pixel is erased.
    g_engine.ApplyColors();
    g_imageArea->RepaintImage();
}

}  // namespace

void ChooseAddReference() {
    ClearReferenceModes();
    g_addReferenceMode = true;
}

void ChooseSetMainReference() {
    ClearReferenceModes();
    g_setMainReferenceMode = true;
}

void ClearReferenceModes() {
    g_addReferenceMode = false;
    g_setMainReferenceMode = false;
}

bool InClickMode() {
    return g_addReferenceMode || g_setMainReferenceMode || g_eraserMode;
}

void ActInClickMode(QPoint point) {
    if (!BeginFrameChange()) return;
    if (g_addReferenceMode || g_setMainReferenceMode) {
        PlaceReference(ClientToImage(point));
    } else {
        EraseBox(ZoomBoxAround(point));
    }
}
