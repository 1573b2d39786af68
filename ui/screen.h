#pragma once

#include <QImage>
#include <QRect>

// What the desktop shows in a rectangle, at the resolution of the screen under its centre. Black beyond that screen.
QImage GrabScreen(const QRect& area);

// Whether windows can be translucent.
bool HasCompositor();
