#pragma once

#include <QLineEdit>
#include <optional>
#include <string>
#include <string_view>

// Every control of a Designer file has a readable object name for the code, and an id in the int property "controlId"
// for the help texts and the tests. A SpinEdit has a second one for its arrows, "spinId".

constexpr int ID_OK = 1;
constexpr int ID_CANCEL = 2;

std::optional<int> ControlId(const QWidget& control);

// The dialog's control with either id; null if there is none, or none of that type.
QWidget* FindControl(const QWidget* dialog, int id);
template <class Control>
Control* FindControl(const QWidget* dialog, int id) {
    return dynamic_cast<Control*>(FindControl(dialog, id));
}

// The text of a line edit, a SpinEdit, a combo box or a label.
std::string GetControlText(const QWidget* control);
void SetControlText(QWidget* control, std::string_view text);

// The number that the text starts with; 0 when there is none. Too large an integer saturates; a count is never
// negative.
int GetControlInt(const QWidget* control);
int GetControlCount(const QWidget* control);
double GetControlDouble(const QWidget* control);
void SetControlInt(QWidget* control, int value);

// By id; written with four decimals.
double GetDlgItemDouble(const QWidget* dialog, int id);
void SetDlgItemDouble(QWidget* dialog, int id, double value);

// Lets a line edit or a SpinEdit take nothing but digits from the user.
void AllowDigitsOnly(QWidget* control);

// The edit's text can still be copied, but it is greyed and the Tab key passes it by.
void MakeReadOnly(QLineEdit* edit);
