#pragma once

#include <QKeyCombination>

#include "ui/window/command_ids.h"

#include <QMenuBar>
#include <QPointer>

// The menu is one table, in menu.cpp. A row names what its command does and, for an item with a check mark, the state
// that the mark shows. Marks are read when a menu opens, so nothing has to keep them up to date.

// The main window's menu bar. Each action carries its Command as its data.
//
// A walk from an open menu onto a title that has none, "?", leaves the bar in the state of open menus: the next title
// opens its menu, and Return or Down on this one does what it does. No menu is shown there to hold the keyboard, so the
// bar holds it itself, whichever way the menus were opened; opened by a click, the bar never had it and would let it
// go back to the picture. Alt, Esc, a click beside the titles, the pointer leaving and another window end the walk
// there as on any title. When the walk ends, the keyboard goes home, so that no letter opens a menu without Alt.
class MenuBar : public QMenuBar {
public:
    MenuBar();

    // Where the keyboard goes when the walk of the menus ends.
    void SetKeyboardHome(QWidget& home);

    // A menu is open, or the walk went on from one to a title without a menu. Every key then belongs to the menus.
    bool MenusOpen() const;

    // Ends the keyboard's walk of the menus as Esc does: nothing stays lit, not even a title without a menu.
    void EndWalk();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool MenuShown() const;
    void FollowWalk(bool menusWereOpen);

    QPointer<QWidget> m_home;
    bool m_openOnBareTitle = false;  // the state of open menus on a title without a menu
    bool m_tookKeyboard = false;
    bool m_altAlone = false;  // Alt is down, and no other key or button went down since
};

void RunCommand(Command command);

// The command whose caption names this key, or NO_COMMAND.
Command CommandForKey(QKeyCombination key);
