#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "util/string_table.h"

class QAbstractButton;
class QListWidget;
class QWidget;

// Binds a list to the controls in which one of its rows is edited. A row is the controls' values with tabs between
// them: the text of each, or 0 or 1 for a check box. Selecting a row fills the controls; the buttons add, replace and
// remove rows.
class ValueListEditor : private QObject {
public:
    struct Buttons {
        QAbstractButton* add;
        QAbstractButton* update;
        QAbstractButton* remove;
    };

    // `edited` is called after each click on one of the buttons.
    ValueListEditor(const Buttons& buttons, QWidget* mainControl, QListWidget* list,
                    const std::vector<QWidget*>& furtherControls, const std::function<void()>& edited);

    StringRow GetRows() const;

private:
    void OnCommand(const QAbstractButton* button);
    void ShowSelectedRow();

    Buttons m_buttons;
    QListWidget* m_list;
    std::vector<QWidget*> m_controls;  // the main one first
};
