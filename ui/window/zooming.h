#pragma once

#include <QPoint>
#include <QRect>

// The ways to another view. Each shows at once where it leads, then renders. All points are client points.

// The factor of a click, of the zoom box and of zoom-out sequences.
extern double g_zoomSize;

void ChooseCustomZoomSize();

// The part of the image area that a zoom about this point would enlarge to the whole.
QRect ZoomBoxAround(QPoint point);

// By the zoom size, with the point as the new centre.
void ZoomInAt(QPoint point);
void ZoomOutAt(QPoint point);

void ZoomIntoRectangle(QPoint anchor, QPoint corner);

// By 2, keeping what is under the pointer in place.
void ZoomInAbout(QPoint pointer);
void ZoomOutAbout(QPoint pointer);

void PanBy(QPoint offset);
void RotateBy(double angle);
// The direction's x and y are −1, 0 or 1.
void MoveByOneImage(QPoint direction);
