/*
 * Runs modal boxes on the caller's thread and turns the button that ended them into the caller's
 * result. The Show and Ask functions go through RunMessageBox, which builds one QMessageBox,
 * blocks in exec and returns the standard button as an int. ShowLongText alone builds a dialog of
 * its own, since its text has to wrap and stay within the screen. Nothing outlives a call: each
 * box sits on the stack and deletes its child widgets when it goes.
 */
#include "ui/dialogs/message_boxes.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/qt_conversions.h"

namespace {

constexpr int LONG_TEXT_COLUMNS = 90;
constexpr int LONG_TEXT_ROWS = 20;

// There is no default label, so a compiler can warn when a new icon has no case. None and a value
// outside the enum both end at NoIcon.
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None: break;
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

int RunMessageBox(QWidget* parent, std::string_view text, std::string_view caption, MessageIcon icon,
                  QMessageBox::StandardButtons buttons) {
    QMessageBox box(ToQtIcon(icon), ToQString(caption), {}, buttons, parent);
    // The format has to be set before the text. Under Qt's default, AutoText, a text that looks
    // like markup would be shown as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(text));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Enter presses this button: Yes for Yes, No and Cancel, and Ok for Ok and Cancel. A new set
    // of buttons should hold one of the two.
    box.setDefaultButton(buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    return box.exec();
}

}  // namespace

void ShowMessage(QWidget* parent, std::string_view text, std::string_view caption, MessageIcon icon) {
    RunMessageBox(parent, text, caption, icon, QMessageBox::Ok);
}

void ShowError(QWidget* parent, std::string_view text, std::string_view caption) {
    ShowMessage(parent, text, caption, MessageIcon::Error);
}

void ShowInformation(QWidget* parent, std::string_view text, std::string_view caption) {
    ShowMessage(parent, text, caption, MessageIcon::Information);
}

void ShowWarning(QWidget* parent, std::string_view text, std::string_view caption) {
    ShowMessage(parent, text, caption, MessageIcon::Warning);
}

// A message box would grow with a number of thousands of digits until its button is off the screen.
void ShowLongText(QWidget* parent, std::string_view text, std::string_view caption) {
    QDialog dialog(parent);
    dialog.setWindowTitle(ToQString(caption));

    auto* view = new QPlainTextEdit(ToQString(text), &dialog);
    // These flags replace the editable default, so the text can be selected and copied but not
    // changed.
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A long number has no spaces to break at, so lines may break between any two characters.
    view->setWordWrapMode(QTextOption::WrapAnywhere);
    view->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(view);
    layout->addWidget(buttons);

    const QFontMetrics font = view->fontMetrics();
    const QSize wanted(LONG_TEXT_COLUMNS * font.horizontalAdvance('0'), LONG_TEXT_ROWS * font.lineSpacing());
    dialog.resize(wanted.boundedTo(dialog.screen()->availableSize() * 0.9));
    dialog.exec();
}

bool AskOkCancel(QWidget* parent, std::string_view text) {
    const auto buttons = QMessageBox::Ok | QMessageBox::Cancel;
    return RunMessageBox(parent, text, "Orvenzo", MessageIcon::None, buttons) == QMessageBox::Ok;
}

bool AskYesNo(QWidget* parent, std::string_view text, std::string_view caption, MessageIcon icon) {
    return RunMessageBox(parent, text, caption, icon, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Answer AskYesNoCancel(QWidget* parent, std::string_view text, std::string_view caption, MessageIcon icon) {
    switch (RunMessageBox(parent, text, caption, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        // Takes Cancel and whatever else is neither Yes nor No.
        default: return Answer::Cancel;
    }
}
