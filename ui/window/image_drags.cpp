/*
 * Lets the user pan or rotate a still copy of the image and applies the movement to the view on
 * release. A start takes the copy, each move draws a fresh frame from it, and the end drops both
 * before asking for the new view. The pan flag and the rotate mode also choose the cursor, so they
 * are set before the image is taken or dropped.
 */
#include "ui/window/image_drags.h"

#include <QCursor>
#include <QPixmap>
#include <cmath>
#include <utility>

#include "engine/view_settings.h"
#include "ui/bitmap_transforms.h"
#include "ui/sequence/recording.h"
#include "ui/window/image_area.h"
#include "ui/window/rendering.h"
#include "ui/window/zooming.h"

bool g_panDrag = false;
RotateMode g_rotateMode = RotateMode::Off;

namespace {

Bitmap g_draggedImage;  // at the size of the image area
QPoint g_panStart;
double g_rotateStartAngle = 0;

void UpdateCursor() {
    if (g_panDrag) {
        g_imageArea->setCursor(Qt::SizeAllCursor);
    } else if (g_rotateMode != RotateMode::Off) {
        g_imageArea->setCursor(QCursor(QPixmap(":/rotate_cursor.png")));
    } else {
        g_imageArea->setCursor(Qt::CrossCursor);
    }
}

void TakeImage() {
    EndSequence();
    // Stopped before copying, so that the copy is of an image no longer being rendered.
    StopRendering();
    g_draggedImage = ImageAtAreaSize();
    UpdateCursor();
}

void DropImage() {
    g_draggedImage = {};
    g_imageArea->RemoveFrame();
    UpdateCursor();
}

Bitmap BlankFrame() {
    return {g_draggedImage.Width(), g_draggedImage.Height()};
}

// Clockwise about the centre of the image area.
double AngleOf(QPoint point) {
    const QPoint offset = point - CenterOf(ImageAreaSize());
    return std::atan2(offset.y(), offset.x());
}

double RotationAt(QPoint point) {
    // Brings the difference into -pi to pi. From 170 degrees to -170 it is -340, which becomes 20.
    return std::remainder(AngleOf(point) - g_rotateStartAngle, 2 * g_pi);
}

}  // namespace

// ---- Panning

void StartPan(QPoint point) {
    g_panDrag = true;
    g_panStart = point;
    TakeImage();
}

void ShowPan(QPoint point) {
    Bitmap frame = BlankFrame();
    DrawShifted(g_draggedImage, frame, point.x() - g_panStart.x(), point.y() - g_panStart.y());
    g_imageArea->ShowFrame(std::move(frame));
}

void EndPan(QPoint point) {
    // Cleared before PanBy, because the main window ignores finished renders and progress ticks
    // while it is set.
    g_panDrag = false;
    DropImage();
    PanBy(point - g_panStart);
}

// ---- Rotating

void ToggleRotateMode() {
    const RotateMode before = g_rotateMode;
    g_rotateMode = before == RotateMode::Off ? RotateMode::Armed : RotateMode::Off;
    // Only a drag has a copy and a frame to drop. Leaving the mode this way applies no rotation.
    if (before == RotateMode::Dragging) DropImage();
    UpdateCursor();
}

void StartRotation(QPoint point) {
    g_rotateMode = RotateMode::Dragging;
    g_rotateStartAngle = AngleOf(point);
    TakeImage();
}

void ShowRotation(QPoint point) {
    Bitmap frame = BlankFrame();
    RotateBitmap(g_draggedImage, frame, frame.Width() / 2, frame.Height() / 2, RotationAt(point));
    g_imageArea->ShowFrame(std::move(frame));
}

void EndRotation(QPoint point) {
    g_rotateMode = RotateMode::Off;
    DropImage();
    RotateBy(RotationAt(point));
}
