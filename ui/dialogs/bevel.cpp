#include "ui/dialogs/bevel.h"

#include <QPainter>

void DrawBevel(QPainter& painter, int left, int top, int right, int bottom, bool raised, bool grey, int cut) {
    const QColor light = grey ? QColor(192, 192, 192) : QColor(Qt::white);
    const QColor dark = grey ? QColor(Qt::black) : QColor(128, 128, 128);
    const int lastX = right - 1;
    const int lastY = bottom - 1;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Through the pixels' centres, so that a scaled pen stays inside the frame.
    painter.translate(0.5, 0.5);
    painter.setPen(QPen(raised ? dark : light, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPolyline(QPolygon(
        {{left + cut, lastY}, {lastX - cut, lastY}, {lastX, lastY - cut}, {lastX, top + cut}, {lastX - cut, top}}));
    painter.setPen(QPen(raised ? light : dark, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPolyline(
        QPolygon({{lastX - cut, top}, {left + cut, top}, {left, top + cut}, {left, lastY - cut}, {left + cut, lastY}}));
    painter.restore();
}
