#include "ui/dialogs/placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

void PlaceBeside(QWidget& dialog, const QWidget& window) {
    constexpr int GAP = 3;
    const QRect screen = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    // Until it is shown the dialog has no frame; it will get one like the window's.
    dialog.adjustSize();
    const QSize size = dialog.size() + frame.size() - window.size();
    dialog.move(std::max(std::min(frame.right() + 1 + GAP, screen.right() + 1 - size.width()), screen.left()),
                std::max(std::min(frame.top(), screen.bottom() + 1 - size.height()), screen.top()));
}
