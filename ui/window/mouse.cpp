/*
 * Turns presses, moves, releases and wheel turns into zooms, pans, rotations and rectangle
 * selections. A press picks the drag from the modes in force, moves update it, and the release
 * ends whichever drag is under way. The zoom box and the rectangle keep their state here, pan and
 * rotation in g_panDrag and g_rotateMode; IsDragging() joins the four, so that a press during one
 * drag can't start another.
 */
#include "ui/window/mouse.h"

#include <QWheelEvent>
#include <cmath>
#include <utility>

#include "ui/newton/newton_dialog.h"
#include "ui/sequence/examine_dialog.h"
#include "ui/window/click_modes.h"
#include "ui/window/find_minibrot.h"
#include "ui/window/image_area.h"
#include "ui/window/image_drags.h"
#include "ui/window/main_window.h"
#include "ui/window/messages.h"
#include "ui/window/previews.h"
#include "ui/window/rendering.h"
#include "ui/window/status_bar.h"
#include "ui/window/zoom_animation.h"
#include "ui/window/zooming.h"
#include "util/saturate.h"

namespace {

enum class RectState { None, Dragging, Cancelled };  // Cancelled: the button is still down, and its release is void

// The centre of the zoom box, or the moving corner of the rectangle.
QPoint g_dragPoint;
// OnCaptureLost() gets no point of its own and ends a left-button drag here.
QPoint g_lastPointer;

bool g_zoomBox = false;
RectState g_rectState = RectState::None;
QPoint g_rectAnchor;

// ---- The zoom box

void MoveZoomBox(QPoint point) {
    g_dragPoint = point;
    g_imageArea->SetOutline(ZoomBoxAround(point));
}

void StartZoomBox(QPoint point) {
    ResetInteraction();
    g_zoomBox = true;
    MoveZoomBox(point);
}

void EndZoomBox(QPoint point) {
    CancelOutline();
    if (g_clickGuard) return;
    // A press in rotate mode starts a rotation instead of a zoom box, so the mode came on while
    // the button was down.
    if (g_rotateMode != RotateMode::Off) {
        ToggleRotateMode();
    } else if (InClickMode()) {
        ActInClickMode(point);
    } else {
        ZoomInAt(point);
    }
}

// ---- The rectangle

// The corner that gives the rectangle the image's shape and reaches at least to the pointer.
QPoint LockedCorner(QPoint pointer) {
    const QSize image = ImageSize();
    const double across = static_cast<double>(pointer.x() - g_rectAnchor.x()) / image.width();
    const double down = static_cast<double>(pointer.y() - g_rectAnchor.y()) / image.height();
    // Gives the longer share the sign of the shorter one, so the corner stays on the pointer's
    // side of the anchor. For a 200 x 100 image, anchor (0, 0) and pointer (50, -50), the shares
    // are 0.25 and -0.5, and the corner becomes (100, -50). A share of zero has no side, so the
    // longer one keeps its own sign.
    const auto stretched = [](double shorter, double longer) {
        return shorter == 0 ? longer : std::copysign(longer, shorter);
    };
    if (std::abs(across) < std::abs(down)) {
        return {SaturateToInt(g_rectAnchor.x() + image.width() * stretched(across, down)), pointer.y()};
    }
    return {pointer.x(), SaturateToInt(g_rectAnchor.y() + image.height() * stretched(down, across))};
}

void StartRectangle(QPoint point) {
    g_rectState = RectState::Dragging;
    g_rectAnchor = point;
    // Without a move before the release, EndRectangle() would otherwise use the corner of an
    // earlier drag.
    g_dragPoint = point;
}

void MoveRectangle(QPoint point) {
    g_dragPoint = LockedCorner(point);
    // span() includes both corner pixels: from 10 to 30 it is 21 wide. Taking one off leaves the
    // distance between the corners, 20.
    g_imageArea->SetOutline(QRect::span(g_rectAnchor, g_dragPoint).adjusted(0, 0, -1, -1));
}

void EndRectangle() {
    g_rectState = RectState::None;
    g_imageArea->SetOutline(std::nullopt);
    ZoomIntoRectangle(g_rectAnchor, g_dragPoint);
}

// ---- The buttons

bool PressPans(bool control) {
    return !control && g_animateZoom && !g_findMinibrot && !InClickMode() && !g_examineDialog;
}

void OnLeftPress(QPoint point, bool control) {
    if (g_newtonDialog) {
        PostNewtonStart(point);
    } else if (g_rotateMode != RotateMode::Off) {
        StartRotation(point);
    } else if (PressPans(control)) {
        StartPan(point);
    } else if (!g_clickGuard) {
        StartZoomBox(point);
    }
}

void OnLeftRelease(QPoint point) {
    if (g_panDrag) {
        EndPan(point);
    } else if (g_rotateMode == RotateMode::Dragging) {
        EndRotation(point);
    } else if (g_zoomBox) {
        EndZoomBox(point);
    }
}

// A right press without Ctrl starts nothing, so zooming out happens here, on the release, unless a
// left-button drag is under way.
void OnRightRelease(QPoint point) {
    if (g_rectState == RectState::Dragging) {
        EndRectangle();
    } else if (g_rectState == RectState::Cancelled) {
        g_rectState = RectState::None;
    } else if (!g_clickGuard && !IsDragging()) {
        ResetInteraction();
        SendMessageTo(g_mainWindow, {WM_ZOOM_OUT, point.x(), point.y()});
    }
}

}  // namespace

void OnMousePress(Qt::MouseButton button, QPoint point, bool control) {
    g_lastPointer = point;
    if (IsDragging()) return;
    if (button == Qt::LeftButton) OnLeftPress(point, control);
    if (button == Qt::RightButton && control) StartRectangle(point);
}

void OnMouseMove(QPoint point) {
    g_lastPointer = point;
    if (g_rectState == RectState::Dragging) MoveRectangle(point);
    if (g_showInflection) g_imageArea->InvalidatePreview();
    if (g_panDrag) {
        ShowPan(point);
    } else if (g_rotateMode == RotateMode::Dragging) {
        ShowRotation(point);
    } else if (g_rotateMode == RotateMode::Off) {
        if (g_zoomBox) MoveZoomBox(point);
        ShowPixelStatus(ClientToImage(point));
    }
}

void OnMouseRelease(Qt::MouseButton button, QPoint point) {
    if (button == Qt::LeftButton) OnLeftRelease(point);
    if (button == Qt::RightButton) OnRightRelease(point);
}

void OnWheel(int turn, QPoint point) {
    // Touchpads and fine wheels report parts of a notch.
    static int turned = 0;
    turned += turn;
    // Three turns of 40 make one step of 120 and start again from zero. A single turn of 240 is
    // also one step, as the exchange drops the rest; only the sign of the sum counts.
    if (std::abs(turned) >= QWheelEvent::DefaultDeltasPerStep) ZoomStep(std::exchange(turned, 0) > 0, point);
}

void OnCaptureLost() {
    if (g_rectState == RectState::Dragging) EndRectangle();
    // A cancelled rectangle is forgotten too, or the next plain right click would be swallowed as
    // its release.
    g_rectState = RectState::None;
    OnLeftRelease(g_lastPointer);
}

void ClickAt(Qt::MouseButton button, QPoint point) {
    if (IsDragging()) return;
    OnMousePress(button, point, false);
    OnMouseRelease(button, point);
}

void ZoomStep(bool in, QPoint pointer) {
    if (IsDragging()) return;
    ClearReferenceModes();
    EndAutomaticZooming();
    // The arguments are captured by value, so the step may run after this function has returned.
    // g_animateZoom is read when it runs.
    AfterAnimation([in, pointer] {
        if (!g_animateZoom) {
            ClickAt(in ? Qt::LeftButton : Qt::RightButton, pointer);
        } else if (in) {
            ZoomInAbout(pointer);
        } else {
            ZoomOutAbout(pointer);
        }
    });
}

bool IsDragging() {
    return g_panDrag || g_zoomBox || g_rotateMode == RotateMode::Dragging || g_rectState == RectState::Dragging;
}

bool CancelOutline() {
    if (!g_zoomBox && g_rectState != RectState::Dragging) return false;
    // The right button's release would zoom out if the state were None, so Cancelled makes it
    // void. The zoom box needs no such state, because a left release without a drag does nothing.
    if (g_rectState == RectState::Dragging) g_rectState = RectState::Cancelled;
    g_zoomBox = false;
    g_imageArea->SetOutline(std::nullopt);
    return true;
}
