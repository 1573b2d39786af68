#pragma once

#include <QPoint>

// What the mouse does in the image area. All points are client points.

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
