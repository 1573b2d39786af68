#pragma once

class QPainter;

// A frame one pixel wide, lit from the top left if raised, its corners cut by `cut` pixels. `right` and `bottom` lie
// just outside it. It is white and grey, or with `grey` light grey and black.
void DrawBevel(QPainter& painter, int left, int top, int right, int bottom, bool raised, bool grey, int cut);
