#include "ui/window/keys.h"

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

void Move(int right, int down) {
    if (!IsDragging()) MoveByOneImage({right, down});
}

bool OnControlKey(Qt::Key key) {
    switch (key) {
        case Qt::Key_Left: Move(-1, 0); return true;
        case Qt::Key_Right: Move(1, 0); return true;
        case Qt::Key_Up: Move(0, -1); return true;
        case Qt::Key_Down: Move(0, 1); return true;
        case Qt::Key_V: ShowLocationText(); return true;
        case Qt::Key_B: RunCommand(IDM_SKEW_ANIMATION); return true;
        case Qt::Key_X: StoreInflectionPoint(); return true;
        case Qt::Key_G: ToggleImageMatch(g_mainWindow); return true;
        default: break;
    }
    const Command command = CommandForKey(Qt::ControlModifier | key);
    RunCommand(command);
    return command != NO_COMMAND;
}

bool OnPlainKey(Qt::Key key) {
    switch (key) {
        case Qt::Key_F5: RunCommand(IDM_REFRESH); return true;
        case Qt::Key_Escape: RunCommand(IDM_CANCEL_RENDERING); return true;
        case Qt::Key_V: PasteLocation(); return true;
        case Qt::Key_Equal:  // the plus key without Shift, on many keyboards
        case Qt::Key_Plus: ZoomStep(true, PointerPosition()); return true;
        case Qt::Key_Minus: ZoomStep(false, PointerPosition()); return true;
        default: return false;
    }
}

}  // namespace

bool OnKeyDown(QKeyCombination key) {
    const bool control = key.keyboardModifiers().testFlag(Qt::ControlModifier);
    return (control && OnControlKey(key.key())) || OnPlainKey(key.key());
}

bool OnDialogKeyDown(QKeyCombination key) {
    const Command command = CommandForKey(key);
    if (command == NO_COMMAND) return false;
    // Posted, because the command may end the dialog.
    PostAction([command] { RunCommand(command); });
    return true;
}
