#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

#include "ui/control_ids.h"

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
