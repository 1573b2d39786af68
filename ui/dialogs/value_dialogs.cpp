/*
 * Asks for a single number through one shared form, whose label each function adapts before it
 * runs the dialog.
 */
#include "ui/dialogs/value_dialogs.h"

#include <QDialog>
#include <cmath>

#include "ui/dialogs/controls.h"
#include "ui/qt_conversions.h"
#include "ui_value.h"

namespace {

constexpr double FALLBACK_ZOOM_SIZE = 2;
constexpr int MAX_ZOOM_SIZE_LENGTH = 24;

struct ValueDialog : QDialog {
    explicit ValueDialog(QWidget* parent) : QDialog(parent) { form.setupUi(this); }

    Ui::IDD_FIND_MINIBROT form;
};

}  // namespace

std::optional<double> ZoomSizeDlgProc(QWidget* parent) {
    ValueDialog dialog(parent);
    dialog.form.valueLabel->setText("Zoom size(float value)");
    dialog.form.value->setMaxLength(MAX_ZOOM_SIZE_LENGTH);
    // Leaves before the field is read, so the caller can tell Cancel from an unusable number,
    // which gives the fallback.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    const double size = GetControlDouble(dialog.form.value);
    return std::isfinite(size) && size > 0 ? size : FALLBACK_ZOOM_SIZE;
}

int StopExponentDlgProc(QWidget* parent, std::string_view prompt) {
    ValueDialog dialog(parent);
    if (!prompt.empty()) {
        dialog.setWindowTitle(ToQString(prompt));
        dialog.form.valueLabel->setText(ToQString(prompt));
    }
    // A typed 0 looks the same to the caller as Cancel.
    return dialog.exec() == QDialog::Accepted ? GetControlCount(dialog.form.value) : 0;
}
