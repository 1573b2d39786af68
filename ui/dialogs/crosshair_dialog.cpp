/*
 * Magnifies the screen around the pointer in a small tool window. A timer drives it: showEvent
 * starts the timer and hideEvent stops it, so a hidden dialog grabs nothing. Each timeout runs
 * Refresh, which grabs a square of the screen, enlarges it and lays a cross over the pointer's
 * pixel.
 */
#include "ui/dialogs/crosshair_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QTimer>

#include "ui/screen.h"
#include "ui_crosshair.h"

namespace {

constexpr std::chrono::milliseconds REFRESH_PERIOD{50};
constexpr int AREA_SIDE = 16;
// An even side has no middle pixel: 7 pixels lie before the pointer's and 8 after it.
constexpr int POINTER_OFFSET = 7;  // of the pointer's pixel in the area
constexpr int MAGNIFICATION = 8;
constexpr int PICTURE_SIDE = AREA_SIDE * MAGNIFICATION;
// 7 * 8 + 4 = 60, the middle of the enlarged pointer pixel, which covers 56 to 63.
constexpr int CROSS_POSITION = POINTER_OFFSET * MAGNIFICATION + MAGNIFICATION / 2;

class CrosshairDialog : public QDialog {
public:
    explicit CrosshairDialog(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Refresh();

    Ui::IDD_CROSSHAIR m_form;
    QTimer m_timer;
};

CrosshairDialog::CrosshairDialog(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus) {
    m_form.setupUi(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    adjustSize();
    connect(&m_timer, &QTimer::timeout, this, &CrosshairDialog::Refresh);
}

void CrosshairDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_timer.start(REFRESH_PERIOD);
}

void CrosshairDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    m_timer.stop();
}

void CrosshairDialog::Refresh() {
    const QPoint pointer = QCursor::pos();
    // It would magnify its own picture over and over.
    if (frameGeometry().contains(pointer)) return;

    const QRect area(pointer - QPoint(POINTER_OFFSET, POINTER_OFFSET), QSize(AREA_SIDE, AREA_SIDE));
    // Scaled to device pixels, then marked with the ratio, so that the cross is drawn in logical
    // units. At a ratio of 2 the image is 256 pixels wide but counts as 128.
    QImage picture = GrabScreen(area).scaled(QSize(PICTURE_SIDE, PICTURE_SIDE) * devicePixelRatio());
    picture.setDevicePixelRatio(devicePixelRatio());
    {
        // The inner block ends the painter before the picture is converted.
        QPainter painter(&picture);
        // The difference from white inverts what lies beneath, so the cross shows on black and on
        // white alike.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(CROSS_POSITION, 0, 1, PICTURE_SIDE, Qt::white);
        painter.fillRect(0, CROSS_POSITION, PICTURE_SIDE, 1, Qt::white);
    }
    m_form.picture->setPixmap(QPixmap::fromImage(picture));
}

}  // namespace

QDialog* CrosshairDlgProc(QWidget* parent) {
    return new CrosshairDialog(parent);
}
