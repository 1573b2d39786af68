/*
 * Reads and writes the values of dialog controls as text, whatever the class of the control. The
 * functions for numbers convert on top of GetControlText and SetControlText, so those two are
 * where the kinds of control are told apart.
 */
#include "ui/dialogs/controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "ui/qt_conversions.h"
#include "util/number_text.h"

namespace {

// The control itself, or the edit inside a SpinEdit or an editable combo box.
QLineEdit* EditOf(QWidget* control) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    // Null for a label or a combo box that is not editable.
    return edit ? edit : control->findChild<QLineEdit*>();
}

}  // namespace

std::string GetControlText(const QWidget* control) {
    // A combo box has no "text" property, so it has to be asked before the general case.
    if (const auto* list = qobject_cast<const QComboBox*>(control)) return list->currentText().toStdString();
    return control->property("text").toString().toStdString();
}

void SetControlText(QWidget* control, std::string_view text) {
    if (QLineEdit* edit = EditOf(control)) {
        edit->setText(ToQString(text));
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        // Selects the matching item; a text that the list lacks leaves the selection as it was.
        list->setCurrentText(ToQString(text));
    } else {
        control->setProperty("text", ToQString(text));
    }
}

int GetControlInt(const QWidget* control) {
    return LeadingInt(GetControlText(control));
}

int GetControlCount(const QWidget* control) {
    return std::max(GetControlInt(control), 0);
}

double GetControlDouble(const QWidget* control) {
    return LeadingReal(GetControlText(control));
}

void SetControlInt(QWidget* control, int value) {
    SetControlText(control, std::to_string(value));
}

double GetDlgItemDouble(const QWidget* dialog, int id) {
    // The id must exist in the dialog, because the control found is used without a test for null.
    return GetControlDouble(FindControl(dialog, id));
}

void SetDlgItemDouble(QWidget* dialog, int id, double value) {
    SetControlText(FindControl(dialog, id), Format("%.4f", value));
}

void AllowDigitsOnly(QWidget* control) {
    // The pattern also admits an empty text, which reads as 0.
    EditOf(control)->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), control));
}

void MakeReadOnly(QLineEdit* edit) {
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = edit->palette();
    palette.setBrush(QPalette::Base, palette.window());
    edit->setPalette(palette);
}
