/*
 * Draws a bevelled frame as two open lines of pixels that together form a closed ring. Each line
 * starts where the other ends, and DrawEdges leaves out the last point, so the joints are not
 * drawn twice. Raised and sunken differ only in which line gets the light colour.
 */
#include "ui/dialogs/bevel.h"

#include <QPainter>
#include <algorithm>

namespace {

// Level, upright and diagonal lines without the last point. Set pixel by pixel, they are exact at every scale.
void DrawEdges(QPainter& painter, const QPolygon& corners, const QColor& color) {
    QPoint point = corners.front();
    for (const QPoint corner : corners) {
        while (point != corner) {
            painter.fillRect(point.x(), point.y(), 1, 1, color);
            // Each step moves at most one pixel along either axis: from (0, 0) to (3, 3) it sets
            // (0, 0), (1, 1) and (2, 2). Equal corners, as with a cut of 0, set nothing.
            point += QPoint(std::clamp(corner.x() - point.x(), -1, 1), std::clamp(corner.y() - point.y(), -1, 1));
        }
    }
}

}  // namespace

void DrawBevel(QPainter& painter, int left, int top, int right, int bottom, bool raised, bool grey, int cut) {
    const QColor light = grey ? QColor(192, 192, 192) : QColor(Qt::white);
    const QColor dark = grey ? QColor(Qt::black) : QColor(128, 128, 128);
    const int lastX = right - 1;
    const int lastY = bottom - 1;

    const QPolygon bottomAndRight = {
        {left + cut, lastY}, {lastX - cut, lastY}, {lastX, lastY - cut}, {lastX, top + cut}, {lastX - cut, top}};
    const QPolygon topAndLeft = {
        {lastX - cut, top}, {left + cut, top}, {left, top + cut}, {left, lastY - cut}, {left + cut, lastY}};
    DrawEdges(painter, bottomAndRight, raised ? dark : light);
    DrawEdges(painter, topAndLeft, raised ? light : dark);
}
