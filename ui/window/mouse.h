#pragma once

#include <QPoint>

// What the mouse does in the image area. All points are client points.

// The click modes: instead of zooming, a left click adds a reference, sets the main one, or erases the zoom box.
extern bool g_addReferenceMode;
extern bool g_setMainReferenceMode;
extern bool g_eraserMode;

// While set, clicks neither zoom nor act in a click mode.
extern bool g_clickGuard;
// Set when the user changes a frame under examination.
extern bool g_frameModified;

enum class RotateMode { Off, Armed, Dragging };
extern RotateMode g_rotateMode;

extern bool g_panDrag;

void ChooseAddReference();
void ChooseSetMainReference();
void ClearReferenceModes();
void ToggleRotateMode();

void OnMousePress(Qt::MouseButton button, QPoint point, bool control);
void OnMouseMove(QPoint point);
void OnMouseRelease(Qt::MouseButton button, QPoint point);
// The turn is in eighths of a degree, away from the user.
void OnWheel(int turn, QPoint point);
// A dialog has taken the mouse away: the drag ends where it is.
void OnCaptureLost();

// A press and release, as if by the user.
void ClickAt(Qt::MouseButton button, QPoint point);

// What the plus and minus keys and the wheel do.
void ZoomStep(bool in, QPoint pointer);

bool IsDragging();
// Takes away the zoom box or rectangle without zooming. False if there is none.
bool CancelOutline();
