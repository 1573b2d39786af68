/*
 * Finds what a key does in the main window and runs it. The lookup returns a function, empty for a
 * key without meaning, so the same tables answer both whether a key belongs to the window and what
 * it does. Ctrl keys missing from the table here are looked up in the menu's captions.
 */
#include "ui/window/keys.h"

#include <functional>

#include "ui/image_match/image_match.h"
#include "ui/window/clipboard.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/window/mouse.h"
#include "ui/window/previews.h"
#include "ui/window/zooming.h"

namespace {

using KeyAction = std::function<void()>;

void Move(int right, int down) {
    if (!IsDragging()) MoveByOneImage({right, down});
}

KeyAction Running(Command command) {
    // A wrapped NO_COMMAND would count as an action, swallowing the key and blocking the fallback
    // to its plain meaning.
    if (command == NO_COMMAND) return {};
    return [command] { RunCommand(command); };
}

KeyAction ControlKeyAction(Qt::Key key) {
    switch (key) {
        case Qt::Key_Left: return [] { Move(-1, 0); };
        case Qt::Key_Right: return [] { Move(1, 0); };
        case Qt::Key_Up: return [] { Move(0, -1); };
        case Qt::Key_Down: return [] { Move(0, 1); };
        case Qt::Key_V: return ShowLocationText;
        case Qt::Key_B: return Running(IDM_SKEW_ANIMATION);
        case Qt::Key_X: return StoreInflectionPoint;
        case Qt::Key_G: return [] { ToggleImageMatch(g_mainWindow); };
        // Only Ctrl is put back, so Ctrl+Shift+S also finds the caption ending in Ctrl+S.
        default: return Running(CommandForKey(Qt::ControlModifier | key));
    }
}

KeyAction PlainKeyAction(Qt::Key key) {
    switch (key) {
        case Qt::Key_F5: return Running(IDM_REFRESH);
        case Qt::Key_Escape: return Running(IDM_CANCEL_RENDERING);
        case Qt::Key_V: return PasteLocation;
        case Qt::Key_Equal:  // the plus key without Shift, on many keyboards
        case Qt::Key_Plus: return [] { ZoomStep(true, PointerPosition()); };
        case Qt::Key_Minus: return [] { ZoomStep(false, PointerPosition()); };
        default: return {};
    }
}

// A key that means nothing with Ctrl means what it means without.
KeyAction WindowKeyAction(QKeyCombination key) {
    const bool control = key.keyboardModifiers().testFlag(Qt::ControlModifier);
    // Ctrl+F5 is in neither the table nor a caption, so it refreshes as F5 does.
    KeyAction action = control ? ControlKeyAction(key.key()) : KeyAction();
    return action ? action : PlainKeyAction(key.key());
}

}  // namespace

bool IsWindowKey(QKeyCombination key) {
    return static_cast<bool>(WindowKeyAction(key));
}

bool OnKeyDown(QKeyCombination key) {
    const KeyAction action = WindowKeyAction(key);
    if (action) action();
    return static_cast<bool>(action);
}

bool OnDialogKeyDown(QKeyCombination key) {
    // Here the key keeps all its modifiers and must match a caption exactly, including case. F5
    // does; Esc does not match "ESC" and stays with the dialog.
    const Command command = CommandForKey(key);
    if (command == NO_COMMAND) return false;
    // Posted, because the command may end the dialog.
    PostAction([command] { RunCommand(command); });
    return true;
}
