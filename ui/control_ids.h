#pragma once

#include <QWidget>
#include <optional>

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
