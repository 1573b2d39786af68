#pragma once

#include <QImage>
#include <QRect>

// What the desktop shows in a rectangle, at the resolution of the screen under its centre. Black beyond that screen.
QImage GrabScreen(const QRect& area);

// Whether windows can be translucent.
bool HasCompositor();

// Whether a mouse button is held anywhere on the screen, such as on a window's frame.
bool IsPointerButtonDown();
