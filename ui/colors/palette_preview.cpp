/*
 * Paints the engine's palette anew on each paint event, reading the colours through g_engine and
 * keeping no copy of them. The height is cut into four equal bands: DrawStrip fills the first, and
 * DrawCurve draws one channel into each of the others.
 */
#include "ui/colors/palette_preview.h"

#include <QPainter>

#include "engine/fractal_engine.h"
#include "ui/qt_conversions.h"

namespace {

void DrawStrip(QPainter& painter, const QRectF& band) {
    // One pixel for each entry; drawImage stretches the row to the whole band.
    Bitmap strip(PALETTE_SIZE, 1);
    for (int entry = 0; entry < PALETTE_SIZE; ++entry) strip.Set(entry, 0, g_engine.GetPaletteColor(entry));
    painter.drawImage(band, ImageView(strip));
}

void DrawCurve(QPainter& painter, const QRectF& band, std::uint8_t ColorBGR::*channel, const QColor& color) {
    QPolygonF curve;
    for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
        const int level = g_engine.GetPaletteColor(entry).*channel;
        // Level 255 lies on the band's top edge and 0 on its bottom edge.
        curve << QPointF(band.left() + entry * band.width() / PALETTE_SIZE,
                         band.bottom() - level * band.height() / 255);
    }
    painter.setPen(QPen(color, 0));
    painter.drawPolyline(curve);
}

}  // namespace

void PalettePreview::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);

    // At a height of 101 each band is 25 high, and blue ends at 100, the last row.
    const int bandHeight = (height() - 1) / 4;  // the last row is for a blue of 0
    const auto band = [&](int number) { return QRectF(0, number * bandHeight, width(), bandHeight); };
    DrawStrip(painter, band(0));
    DrawCurve(painter, band(1), &ColorBGR::red, Qt::red);
    DrawCurve(painter, band(2), &ColorBGR::green, Qt::green);
    DrawCurve(painter, band(3), &ColorBGR::blue, Qt::blue);
}
