#pragma once

#include <QKeyCombination>

#include "ui/window/command_ids.h"

#include <QMenuBar>

// The menu is one table, in menu.cpp. A row names what its command does and, for an item with a check mark, the state
// that the mark shows. Marks are read when a menu opens, so nothing has to keep them up to date.

// The main window's menu bar. Each action carries its Command as its data.
class MenuBar : public QMenuBar {
public:
    MenuBar();

    // Ends the keyboard's walk of the menus as Esc does: nothing stays lit, not even a title without a menu.
    void EndWalk();
};

void RunCommand(Command command);

// The command whose caption names this key, or NO_COMMAND.
Command CommandForKey(QKeyCombination key);
