/*
 * Shows the engine's key colours as a list of swatches. The rows store no colour: the delegate
 * asks the engine for it by row number at each painting. So ShowEngineColors has to run after the
 * engine's colours change, to bring the row count into line and repaint.
 */
#include "ui/colors/key_color_box.h"

#include <QAbstractItemDelegate>
#include <QPainter>

#include "engine/fractal_engine.h"
#include "ui/dialogs/bevel.h"
#include "ui/qt_conversions.h"

namespace {

class SwatchDelegate : public QAbstractItemDelegate {
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const override {
        return {0, option.fontMetrics.height()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->fillRect(option.rect, ToQColor(g_engine.GetKeyColor(index.row())));
        if (!(option.state & QStyle::State_Selected)) return;

        for (const int inset : {0, 1}) {
            const QRect frame = option.rect.adjusted(inset, inset, -inset, -inset);
            // QRect's right and bottom are the last pixels inside, hence the + 1 for the outer
            // edges.
            DrawBevel(*painter, frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1, /*raised=*/true,
                      /*grey=*/inset == 1, /*cut=*/0);
        }
    }
};

}  // namespace

KeyColorBox::KeyColorBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new SwatchDelegate(this));
    setUniformItemSizes(true);
}

void KeyColorBox::ShowEngineColors() {
    const int colorCount = g_engine.GetNumOfColors();
    // Deselected before its row goes, or Qt would move the selection to a row that remains.
    if (currentRow() >= colorCount) setCurrentRow(-1);
    if (count() > colorCount) model()->removeRows(colorCount, count() - colorCount);
    if (count() < colorCount) addItems(QStringList(colorCount - count()));
    // Rows that stay report no change to the view, though their colours may differ.
    viewport()->update();
}

std::optional<int> KeyColorBox::Selected() const {
    const QModelIndexList selected = selectedIndexes();
    return selected.empty() ? std::nullopt : std::optional(selected.front().row());
}
