/*
 * Keeps a list of text rows and the controls that edit one row in step. The list widget holds the
 * rows themselves, and GetRows reads them from there. ComposeRow and ShowCell are each other's
 * inverse and match cells to controls by position, so the order of m_controls is the format of a
 * row.
 */
#include "ui/colors/value_list_editor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "ui/dialogs/controls.h"
#include "ui/qt_conversions.h"

namespace {

QString ComposeRow(const std::vector<QWidget*>& controls) {
    QStringList cells;
    for (const QWidget* control : controls) {
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        // A tab inside a text would split its cell and shift those after it, so tabs are dropped.
        cells << (button ? QString::number(button->isChecked()) : ToQString(GetControlText(control)).remove('\t'));
    }
    return cells.join('\t');
}

void ShowCell(QWidget* control, const QString& cell) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setChecked(cell.toInt() != 0);
    } else if (auto* choices = qobject_cast<QComboBox*>(control)) {
        // A text that is not among the choices gives index −1, which leaves the box without a
        // selection.
        choices->setCurrentIndex(choices->findText(cell));
    } else {
        SetControlText(control, cell.toStdString());
    }
}

}  // namespace

ValueListEditor::ValueListEditor(const Buttons& buttons, QWidget* mainControl, QListWidget* list,
                                 const std::vector<QWidget*>& furtherControls, const std::function<void()>& edited)
    : m_buttons(buttons), m_list(list), m_controls(furtherControls) {
    // The main control owns the first cell, and OnCommand gives the focus to the front one.
    m_controls.insert(m_controls.begin(), mainControl);
    for (const QAbstractButton* button : {buttons.add, buttons.update, buttons.remove}) {
        connect(button, &QAbstractButton::clicked, this, [this, button, edited] {
            OnCommand(button);
            edited();
        });
    }
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { ShowSelectedRow(); });
}

StringRow ValueListEditor::GetRows() const {
    StringRow rows;
    for (int i = 0; i < m_list->count(); ++i) rows.AddCell(m_list->item(i)->text().toStdString());
    return rows;
}

void ValueListEditor::OnCommand(const QAbstractButton* button) {
    // Null when no row is selected; Add works all the same, while the other two buttons then do
    // nothing.
    QListWidgetItem* selected = m_list->selectedItems().value(0);
    if (button == m_buttons.add) {
        m_list->addItem(ComposeRow(m_controls));
        m_list->scrollToBottom();
    } else if (!selected) {
        return;
    } else if (button == m_buttons.update) {
        selected->setText(ComposeRow(m_controls));
    } else {
        // The controls keep the row, so that Add brings back one that was removed by mistake.
        const QSignalBlocker quiet(m_list);
        // Deleting the item also takes it out of the list. Without the blocker the selection could
        // pass to a neighbour, and ShowSelectedRow would overwrite the controls.
        delete selected;
        m_list->clearSelection();
    }

    m_controls.front()->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(m_controls.front())) edit->selectAll();
}

void ValueListEditor::ShowSelectedRow() {
    const QListWidgetItem* selected = m_list->selectedItems().value(0);
    if (!selected) return;
    const QStringList cells = selected->text().split('\t');
    // A row with too few cells yields empty ones, which clear a text and uncheck a box.
    for (int i = 0; i < std::ssize(m_controls); ++i) ShowCell(m_controls[i], cells.value(i));
}
