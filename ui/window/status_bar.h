#pragma once

#include <QPoint>

class QStatusBar;

// Three parts: the render's progress, zoom and time, and the pixel under the pointer.
void BuildStatusBar(QStatusBar& bar);

void ShowProgressStatus();
void ShowZoomStatus(bool done);
// Leaves the text as it is where the pixel has no iteration count.
void ShowPixelStatus(QPoint pixel);
