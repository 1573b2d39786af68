#pragma once

#include <QPoint>

// The drags that take hold of the whole image. Each stops the render, shows the image following the pointer, and
// renders the view where it ends. All points are client points.

extern bool g_panDrag;

void StartPan(QPoint point);
void ShowPan(QPoint point);
void EndPan(QPoint point);

enum class RotateMode { Off, Armed, Dragging };
extern RotateMode g_rotateMode;

void ToggleRotateMode();
void StartRotation(QPoint point);
void ShowRotation(QPoint point);
void EndRotation(QPoint point);
