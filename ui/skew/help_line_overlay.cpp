/*
 * Draws the user's two help lines, their crossing and their measurements over the picture. Points
 * are kept relative to the centre with the skew taken out, and each repaint applies the present
 * skew again, so a new skew or size needs no change to the stored points. The owner sets the skew
 * before adding points, because AddPoint uses it to convert the click.
 */
#include "ui/skew/help_line_overlay.h"

#include <QEvent>
#include <QPainter>

#include "ui/qt_conversions.h"
#include "ui/window/image_area.h"
#include "util/number_text.h"

namespace {

constexpr int PEN_WIDTH = 2;

void DrawMark(QPainter& painter, QPointF point) {
    constexpr int ARM = 2;
    painter.drawLine(point + QPointF(-ARM, -ARM), point + QPointF(ARM, ARM));
    painter.drawLine(point + QPointF(-ARM, ARM), point + QPointF(ARM, -ARM));
}

}  // namespace

HelpLineOverlay::HelpLineOverlay(QWidget* picture) : QWidget(picture) {
    // Clicks pass through to the picture underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(picture->size());
    // The overlay is no part of a layout, so it watches its parent's resize events to keep
    // covering it.
    picture->installEventFilter(this);
    show();
}

void HelpLineOverlay::SetSkew(const Skew& skew) {
    m_skew = skew;
    update();
}

void HelpLineOverlay::Clear() {
    // Old points stay in the array, but nothing below the count refers to them until they are
    // overwritten.
    m_helpLineCount = 0;
    update();
}

void HelpLineOverlay::AddPoint(QPoint point) {
    const QPointF offset = point - CenterOf(size());
    // Holds four points; a fifth without Clear makes at() throw.
    m_helpLinePoints.at(m_helpLineCount++) = Unskewed({offset.x(), offset.y()}, m_skew);
    update();
}

bool HelpLineOverlay::eventFilter(QObject* /*picture*/, QEvent* event) {
    if (event->type() == QEvent::Resize) resize(parentWidget()->size());
    // False lets the picture handle the event too.
    return false;
}

QPointF HelpLineOverlay::ToClient(Offset point) const {
    return CenterOf(size()) + QPointF(point.x, point.y);
}

void HelpLineOverlay::paintEvent(QPaintEvent* /*event*/) {
    const HelpLines shown = Skewed(m_helpLinePoints, m_skew);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::blue, PEN_WIDTH));
    for (std::size_t i = 0; i < m_helpLineCount; ++i) {
        DrawMark(painter, ToClient(shown[i]));
        // Points pair up as 0-1 and 2-3, so a line appears with its second end; a lone first end
        // shows just its mark.
        if (i % 2 == 1) painter.drawLine(ToClient(shown[i - 1]), ToClient(shown[i]));
    }
    if (IsComplete()) DrawMeasurement(painter, shown);
}

void HelpLineOverlay::DrawMeasurement(QPainter& painter, const HelpLines& shown) const {
    if (const auto crossing = Intersection(shown)) {
        painter.setPen(QPen(Qt::red, PEN_WIDTH));
        DrawMark(painter, ToClient(*crossing));
    }
    if (const auto measured = MeasureLines(shown)) {
        painter.setPen(Qt::black);
        painter.setBackground(Qt::white);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop,
                         ToQString(Format("Degree: %.2f, Ratio: %.2f", measured->degree, measured->ratio)));
    }
}
