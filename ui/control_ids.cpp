#include "ui/control_ids.h"

#include <QVariant>

std::optional<int> ControlId(const QWidget& control) {
    const QVariant id = control.property("controlId");
    return id.isValid() ? std::optional(id.toInt()) : std::nullopt;
}

QWidget* FindControl(const QWidget* dialog, int id) {
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        const bool hasId = ControlId(*control) == id || control->property("spinId") == id;
        // The dialogs that this one has opened are its children too.
        if (hasId && control->window() == dialog->window()) return control;
    }
    return nullptr;
}
