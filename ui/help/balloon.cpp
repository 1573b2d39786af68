/*
 * Draws a help balloon out of two top-level windows, the balloon and its shadow. Balloon::Show
 * measures the text, shifts the origin to fit the screen, then places the shadow and the balloon
 * from that same origin. PassiveWindow::ShowAt sizes a window before it cuts the mask, because the
 * shape depends on the size. The text is kept as the window title, where paintEvent finds it.
 */
#include "ui/help/balloon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "ui/screen.h"

namespace {

constexpr QColor BALLOON_COLOR(255, 255, 200);
constexpr int BODY_TOP = 10;
constexpr double CORNER_RADIUS = 17.5;
constexpr int TEXT_TOP = 14;
constexpr int TEXT_FLAGS = Qt::AlignHCenter | Qt::TextExpandTabs;

// From the pointer to each window, and what each adds to the size of the text.
constexpr QPoint BALLOON_OFFSET(15, 15);
constexpr QSize BALLOON_PADDING(20, 20);
constexpr QPoint SHADOW_OFFSET(25, 19);
constexpr QSize SHADOW_PADDING(16, 20);
// The room that the two need beyond the pointer and the text.
constexpr QSize SCREEN_MARGIN(41, 45);

constexpr double SHADOW_OPACITY = 100.0 / 255;
constexpr int SHADOW_RIM_GREY = 180;
constexpr int SHADOW_GREY_STEP = 20;
constexpr QColor SHADOW_MASK(111, 111, 111);

// On a screen of 1920 by 1080 at 0, 0, a text of 200 by 50 leaves room up to 1679, 985, so a
// pointer at 1900, 500 becomes 1679, 500. A text larger than the screen starts from its left or
// top edge.
QPoint KeptOnScreen(QPoint pointer, QSize text) {
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen) return pointer;
    const QRect desktop = screen->geometry();
    const QSize room = (desktop.size() - text - SCREEN_MARGIN).expandedTo({0, 0});
    return {std::min(pointer.x(), desktop.left() + room.width()), std::min(pointer.y(), desktop.top() + room.height())};
}

// The outermost pixels.
QRegion Outline(const QRegion& shape) {
    // A pixel is inside when its four direct neighbours belong to the shape too; what remains is
    // the outline.
    return shape -
           (shape.translated(1, 0) & shape.translated(-1, 0) & shape.translated(0, 1) & shape.translated(0, -1));
}

}  // namespace

void SetBalloonRegion(QWidget& window) {
    QPainterPath body;
    body.addRoundedRect(0, BODY_TOP, window.width(), window.height() - BODY_TOP, CORNER_RADIUS, CORNER_RADIUS);
    const QPolygon tip({{0, 0}, {3, 20}, {15, 15}});
    window.setMask(QRegion(body.toFillPolygon().toPolygon()) | QRegion(tip));
}

PassiveWindow::PassiveWindow(QWidget* owner, const char* name)
    : QWidget(owner, Qt::ToolTip | Qt::NoDropShadowWindowHint | Qt::WindowTransparentForInput) {
    setObjectName(name);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void PassiveWindow::ShowAt(const QRect& place) {
    setGeometry(place);
    SetBalloonRegion(*this);
    show();
    raise();
}

// Without an owner: as the balloon's child it would be kept above the balloon.
BalloonShadow::BalloonShadow() : PassiveWindow(nullptr, "SKUGGA") {}

void BalloonShadow::ShowAt(const QRect& place) {
    const bool translucent = HasCompositor();
    // The screen must be copied before the shadow is shown, or the shadow would be in its own
    // background.
    m_background = translucent ? QImage() : GrabScreen(place);
    setWindowOpacity(translucent ? SHADOW_OPACITY : 1);
    PassiveWindow::ShowAt(place);
}

void BalloonShadow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_background.isNull()) {
        painter.drawImage(rect(), m_background);
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        // ANDs each colour channel with 111, so white turns into 111 and 200 into 72.
        painter.fillRect(rect(), SHADOW_MASK);
        return;
    }

    // A light rim around a darker centre.
    QRect band = rect();
    // Each pass fills all that is left, one pixel further in: 180 at the rim, then 160, down to 20
    // in the centre.
    for (int grey = SHADOW_RIM_GREY; grey > 0 && band.isValid(); grey -= SHADOW_GREY_STEP) {
        painter.fillRect(band, QColor(grey, grey, grey));
        band.adjust(1, 1, -1, -1);
    }
}

Balloon::Balloon(QWidget* owner) : PassiveWindow(owner, "TOOLTIP") {}

void Balloon::Show(const QString& text, QPoint pointer) {
    setWindowTitle(text);
    const QSize textSize = fontMetrics().size(TEXT_FLAGS, text);
    const QPoint origin = KeptOnScreen(pointer, textSize);
    // The shadow goes first: each ShowAt raises its window, and the balloon must end on top.
    m_shadow.ShowAt({origin + SHADOW_OFFSET, textSize + SHADOW_PADDING});
    ShowAt({origin + BALLOON_OFFSET, textSize + BALLOON_PADDING});
}

// QWidget's hide alone would leave the shadow on the screen.
void Balloon::Hide() {
    hide();
    m_shadow.hide();
}

void Balloon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), BALLOON_COLOR);
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(0, TEXT_TOP, 0, 0), TEXT_FLAGS, windowTitle());
    for (const QRect& piece : Outline(mask())) painter.fillRect(piece, Qt::black);
}
