/*
 * Random mouse, key, menu and dialog input is turned into a queue of small steps, and one step
 * runs for each timer shot, so the program's event loop gets its turn in between. Act starts the
 * chain and waits in a loop of its own. TakeStep asks PlanAction for a new action when the queue
 * is empty and otherwise runs the next step. The planning methods run at once, while the closures
 * they put into m_steps run later, when a widget may have gone or a modal dialog may be in the
 * way. The main window must exist before the user does.
 */
#include "tests/ui/impatient_user.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QTest>
#include <QTimer>
#include <iostream>

#include "engine/fractal_engine.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt_conversions.h"
#include "ui/window/command_ids.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each step sets the alarm anew. If the interface thread starts no step for this long, SIGALRM
// ends the process instead of letting the test hang.
constexpr unsigned HANG_SECONDS = 120;
constexpr std::chrono::milliseconds NOTICEABLE_WAIT{500};

// Nothing between the small and the absurd: such an image would be accepted, and take the machine's memory.
constexpr const char* GOOD_TEXTS[] = {"1",   "2",   "3",   "7",     "20",   "45",   "64",   "100",  "160",
                                      "200", "320", "0.5", "-0.75", "1.25", "-1.5", "1e20", "1e320"};
// Among them are the ends of a 32-bit int, a number too large for 64 bits, exponents beyond a
// double, and text that is no number at all.
constexpr const char* BAD_TEXTS[] = {"",      "0",      "-1",     "2147483647", "-2147483648", "99999999999999999999",
                                     "1e700", "1e5000", "1e-400", "1e99999",    "nan",         "-inf",
                                     "1,5",   "-.e-",   " 8 ",    "%s%n",       "../x",        "höhle 洞"};

// They set the program to work for long, which is when it is worth disturbing.
constexpr Command FAVOURITES[] = {IDM_OPEN,
                                  IDM_OPEN,
                                  IDM_STORE_ZOOM_OUT_IMAGES,
                                  IDM_RESUME_ZOOM_SEQUENCE,
                                  IDM_EXAMINE_ZOOM_SEQUENCE,
                                  IDM_FIND_MINIBROT,
                                  IDM_NEWTON_RAPHSON_ZOOMING};

constexpr Qt::Key PLAIN_KEYS[] = {Qt::Key_F5, Qt::Key_Escape, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_V};
constexpr Qt::Key ARROW_KEYS[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
constexpr Qt::Key CONTROL_KEYS[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                    Qt::Key_Home, Qt::Key_End,  Qt::Key_Tab,    Qt::Key_Space};

template <class... Types>
bool IsAnyOf(const QWidget* widget) {
    return (qobject_cast<const Types*>(widget) || ...);
}

// Children in windows of their own are dropped, as they are found through those windows. A widget
// without a readOnly property yields an invalid variant, which reads as false, so it counts as
// editable.
QList<QWidget*> UsableControls(const QWidget& dialog) {
    QList<QWidget*> controls = dialog.findChildren<QWidget*>();
    controls.removeIf([&](const QWidget* widget) {
        const bool editable = !widget->property("readOnly").toBool();
        return widget->window() != &dialog || !editable || !widget->isVisible() || !widget->isEnabled() ||
               !IsAnyOf<QAbstractButton, QAbstractItemView, QAbstractSlider, QAbstractSpinBox, QComboBox, QLineEdit>(
                   widget);
    });
    return controls;
}

QList<QDialog*> OpenDialogs() {
    QList<QDialog*> dialogs = g_mainWindow->findChildren<QDialog*>();
    dialogs.removeIf([](const QDialog* dialog) { return !dialog->isVisible() || UsableControls(*dialog).isEmpty(); });
    return dialogs;
}

// Entries without data or disabled are left out. This also keeps the exit command from being
// drawn, since the constructor disables it.
QList<QAction*> Commands() {
    QList<QAction*> actions = g_mainWindow->menuBar()->findChildren<QAction*>();
    actions.removeIf([](const QAction* action) { return !action->data().isValid() || !action->isEnabled(); });
    return actions;
}

// Needed where a step uses sendEvent, which goes straight to the widget and past the blocking that
// Qt applies to input from the window system.
bool IsBlocked(const QWidget& widget) {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != widget.window();
}

}  // namespace

bool CloseTopmost() {
    // A popup lies above any modal dialog, so it goes first. One call closes one window at most,
    // and true says only that there was one, so callers that want them all gone have to repeat it.
    QWidget* open = QApplication::activePopupWidget();
    if (!open) open = QApplication::activeModalWidget();
    if (open) open->close();
    return open != nullptr;
}

ImpatientUser::ImpatientUser(unsigned seed, std::filesystem::path folder) : m_dice(seed), m_folder(std::move(folder)) {
    MenuItem(IDM_EXIT).setEnabled(false);
}

// ---- The pace

void ImpatientUser::Act(int actions) {
    // The count adds up over calls: after Act(250), a second Act(250) raises the target to 500 and
    // the log goes on at 251.
    m_actionsWanted += actions;
    m_finished = false;
    QEventLoop loop;
    QTimer watch;
    watch.callOnTimeout(&loop, [&] {
        if (!m_finished) return;
        // The end of a render or a search may open a box even now.
        CloseTopmost();
        loop.quit();
    });
    watch.start(10);
    ScheduleStep();
    loop.exec();
    // Without this the last alarm would still be pending and would kill the process during
    // whatever the caller does next.
    alarm(0);
}

void ImpatientUser::ScheduleStep() {
    // The pause is taken and reset, so it delays one step only. A step that is due in 150 ms but
    // starts after 700 ms has waited 550 ms, which TakeStep logs.
    const std::chrono::milliseconds pause(std::exchange(m_pause, 0));
    m_due = Clock::now() + pause;
    QTimer::singleShot(pause, Qt::PreciseTimer, this, &ImpatientUser::TakeStep);
}

// A step that opens a modal dialog returns only when later steps have closed it, so the next is always scheduled first.
void ImpatientUser::TakeStep() {
    // Must be read before ScheduleStep sets the next due time. The next step is scheduled before
    // this one runs, so a step that blocks the event loop shows up as the lateness of its
    // successor.
    const auto wait = std::chrono::floor<std::chrono::milliseconds>(Clock::now() - m_due);
    if (wait > NOTICEABLE_WAIT) Log(QString("was kept waiting for %1 ms").arg(wait.count()));
    m_longestWait = std::max(m_longestWait, wait);
    alarm(HANG_SECONDS);

    // With all actions done, each further shot closes one window until none is left. The user has
    // finished only when no outer step is still on the stack, waiting for its modal dialog to
    // return. Returning without a new shot ends the chain.
    if (m_steps.empty() && m_actionsDone < m_actionsWanted) {
        ++m_actionsDone;
        PlanAction();
    } else if (m_steps.empty() && !CloseTopmost() && !m_inStep) {
        m_finished = true;
        return;
    }
    // Comes after PlanAction, so that a pause chosen there delays the very next shot. Such a
    // waiting action leaves the queue empty, hence the check that follows.
    ScheduleStep();
    if (m_steps.empty()) return;

    // Steps nest when a modal dialog runs its own loop. The rollback restores the former value, so
    // an inner step leaves the flag true for the outer one.
    const QScopedValueRollback inStep(m_inStep, true);
    // Taken out of the queue before it runs: inside a modal dialog, nested calls go on with the
    // queue and would otherwise meet this step again.
    const Step step = std::move(m_steps.front());
    m_steps.pop_front();
    step();
}

void ImpatientUser::PlanAction() {
    // The order of the branches follows who has the input: a popup before a modal dialog, and that
    // before the rest. Dialogs that are not modal share the actions evenly with the main window.
    QWidget* const modal = QApplication::activeModalWidget();
    const QList<QDialog*> dialogs = OpenDialogs();
    if (Below(10) == 0) {
        Log("waits");
        m_pause = Below(5) == 0 ? 150 : 20;
    } else if (QWidget* menu = QApplication::activePopupWidget()) {
        UseMenu(*menu);
    } else if (auto* fileDialog = qobject_cast<QFileDialog*>(modal)) {
        UseFileDialog(*fileDialog);
    } else if (modal) {
        UseDialog(*modal);
    } else if (!dialogs.isEmpty() && Below(2) == 0) {
        UseDialog(*OneOf(dialogs));
    } else {
        UseMainWindow();
    }
}

// ---- The main window

void ImpatientUser::UseMainWindow() {
    DoOneOf({
        {30, [this] { Choose(*OneOf(Commands())); }},
        {15, [this] { PressShortcut(); }},
        {25, [this] { DragOverImage(); }},
        {10, [this] { TurnWheel(); }},
        {3, [this] { Resize(); }},
        {10, [this] { Choose(MenuItem(OneOf(FAVOURITES))); }},
        {2,
         [this] {
             Log("clicks the menu bar");
             QMenuBar& bar = *g_mainWindow->menuBar();
             Click(bar, bar.actionGeometry(OneOf(bar.actions())).center());
         }},
        {2,
         [this] {
             Log("copies a location");
             QString text = ToQString(g_engine.GetInfoText());
             // One time in three the text is cut at a random place, possibly to nothing, so that
             // pasting meets broken locations as well.
             if (Below(3) == 0) text.truncate(Below(static_cast<int>(text.size())));
             QApplication::clipboard()->setText(text);
         }},
    });
}

void ImpatientUser::Choose(QAction& command) {
    Log("chooses " + command.text());
    // Left to a step because trigger may open a modal dialog and return only after later steps
    // have closed it. A command that is disabled by then does nothing.
    m_steps.emplace_back([&command] { command.trigger(); });
}

void ImpatientUser::PressShortcut() {
    const QKeyCombination keys[] = {OneOf(PLAIN_KEYS), Qt::CTRL | OneOf(ARROW_KEYS),
                                    Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + Below(26))};
    // The five rolls fall as 0 for a plain key, 1 for Ctrl with an arrow, and 2, 3 and 4 for Ctrl
    // with a letter.
    const QKeyCombination key = keys[std::min(Below(5), 2)];
    Log("presses " + QKeySequence(key).toString());
    PressKey(*g_mainWindow, key);
}

// A click, or a drag that may leave the window and have a key or the wheel in the middle of it.
void ImpatientUser::DragOverImage() {
    const Qt::MouseButton button = Below(3) == 0 ? Qt::RightButton : Qt::LeftButton;
    const Qt::KeyboardModifiers modifiers = Below(2) == 0 ? Qt::ControlModifier : Qt::NoModifier;
    QPoint point = PointIn(g_imageArea->rect());
    Log(QString("presses button %1 at %2, %3%4")
            .arg(button)
            .arg(point.x())
            .arg(point.y())
            .arg(modifiers ? " with Ctrl" : ""));

    Mouse(QEvent::MouseMove, *g_imageArea, point);
    Mouse(QEvent::MouseButtonPress, *g_imageArea, point, button, modifiers);
    // No moves, one time in four, make it a plain click. Keys and wheel turns are queued here
    // between the moves, while the button is still down.
    for (int moves = Below(4); moves > 0; --moves) {
        point = PointIn(g_imageArea->rect().adjusted(-20, -20, 20, 20));
        Mouse(QEvent::MouseMove, *g_imageArea, point);
        if (Below(10) == 0) PressShortcut();
        if (Below(20) == 0) TurnWheel();
    }
    Mouse(QEvent::MouseButtonRelease, *g_imageArea, point, button);
}

void ImpatientUser::TurnWheel() {
    // Kept relative to the main window and turned into a global position only when the step runs,
    // because the window may have moved by then.
    const QPoint point = g_imageArea->mapTo(g_mainWindow, PointIn(g_imageArea->rect()));
    // In Qt's units 120 is one notch, so 40 is a third of a notch and -600 is five the other way.
    const int turn = OneOf(std::array{120, 120, 120, -120, 40, -600});
    Log(QString("turns the wheel by %1").arg(turn));
    for (int notches = 1 + Below(4); notches > 0; --notches) {
        m_steps.emplace_back([point, turn] {
            if (IsBlocked(*g_imageArea)) return;
            const QPoint global = g_mainWindow->mapToGlobal(point);
            QWheelEvent wheel(g_imageArea->mapFromGlobal(global), global, {}, {0, turn}, {}, {}, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(g_imageArea, &wheel);
        });
    }
}

void ImpatientUser::Resize() {
    const QSize size(Below(400), Below(260));
    Log(QString("resizes the window to %1 x %2").arg(size.width()).arg(size.height()));
    m_steps.emplace_back([size] { g_mainWindow->resize(size); });
}

// ---- Dialogs and menus

void ImpatientUser::UseDialog(QWidget& dialog) {
    // Twelve controls in a modal dialog weigh 24 against 5 for Return and 1 for Escape, so the
    // user leaves one time in five. Without controls the first weight is 0 and OneOf never sees
    // the empty list.
    const QList<QWidget*> controls = UsableControls(dialog);
    const auto leaveBy = [&](Qt::Key key) {
        Log("presses " + QKeySequence(key).toString() + " in " + dialog.windowTitle());
        PressKey(dialog, key);
    };
    // The more there is to try, the longer the user stays.
    DoOneOf({
        {std::min(static_cast<int>(controls.size()), 30) * 2, [&] { UseControl(*OneOf(controls)); }},
        {dialog.isModal() ? 5 : 1, [&] { leaveBy(Qt::Key_Return); }},
        {1, [&] { leaveBy(Qt::Key_Escape); }},
    });
}

void ImpatientUser::UseControl(QWidget& control) {
    const auto* button = qobject_cast<QAbstractButton*>(&control);
    Log("uses " + (button ? button->text() : control.objectName()) + " in " + control.window()->windowTitle());
    if (button) {
        // Near the left edge, since a check box reacts on its mark and label but not on the empty
        // space beyond them. A button 10 pixels wide is clicked at 5.
        Click(control, {std::min(8, control.width() / 2), control.height() / 2});
    } else if (IsAnyOf<QLineEdit>(&control)) {
        Type(control);
    } else if (Below(2) == 0) {
        PressKey(control, OneOf(CONTROL_KEYS));
    } else {
        const QPoint point = PointIn(control.rect());
        const bool list = IsAnyOf<QAbstractItemView>(&control);
        Click(control, point, list && Below(3) == 0 ? Qt::RightButton : Qt::LeftButton);
        if (Below(3) == 0) Click(control, point);
    }
}

void ImpatientUser::Type(QWidget& edit) {
    QString text = Below(4) == 0 ? OneOf(BAD_TEXTS) : OneOf(GOOD_TEXTS);
#ifdef __SANITIZE_THREAD__
    // This sanitizer fills at once what an orbit only reserves: gigabytes for a ten-digit limit.
    if (edit.objectName() == "maxIterations") text.truncate(6);
#endif
    Log("types \"" + text + '"');
    PressKey(edit, Qt::CTRL | Qt::Key_A);
    PressKey(edit, Qt::Key_Delete);
    // All in one step: half of an absurd number is not absurd, and Return must not find it.
    m_steps.emplace_back([target = QPointer(&edit), text] {
        // A letter may close the edit or open a modal dialog, so both are checked again for each
        // one. The edit goes by the text of the event, hence one key code serves for all.
        for (const QChar letter : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, letter);
            if (target && !IsBlocked(*target)) QApplication::sendEvent(target, &press);
        }
    });
}

QStringList ImpatientUser::NamesFor(const QFileDialog& dialog) {
    if (dialog.fileMode() == QFileDialog::Directory) return {"frames", "more frames"};
    if (dialog.acceptMode() == QFileDialog::AcceptSave) return {"saved", "more frames/saved", "missing/saved"};
    if (dialog.windowTitle() == "Open location")
        return {"frames/deep.zvr", "frames/deep.zvr", "more frames/saved.zvr", "junk.zvr"};
    // A filter such as "Images (*.png *.jpg)" yields "*.png *.jpg", which is then split at the
    // space. One time in six every file is offered, so that the program also gets files of the
    // wrong kind.
    const QString patterns = Below(6) == 0 ? "*" : dialog.selectedNameFilter().section('(', 1).chopped(1);
    return QDir(m_folder).entryList(patterns.split(' '), QDir::Files);
}

// Its controls are left alone: they could rename or delete any file on the machine.
void ImpatientUser::UseFileDialog(QFileDialog& dialog) {
    const QStringList names = NamesFor(dialog);
    if (names.isEmpty() || Below(8) == 0) {
        Log("cancels " + dialog.windowTitle());
        return PressKey(dialog, Qt::Key_Escape);
    }
    const QString name = OneOf(names);
    Log("enters " + name + " in " + dialog.windowTitle());
    m_steps.emplace_back([&dialog, path = m_folder / ToPath(name)] { EnterFileName(dialog, path); });
}

void ImpatientUser::UseMenu(QWidget& menu) {
    Log("clicks in a menu");
    // The area reaches 5 pixels beyond the menu, so some clicks miss it, and Qt closes a popup
    // that is clicked outside.
    const QPoint point = PointIn(menu.rect().adjusted(-5, -5, 5, 5));
    Mouse(QEvent::MouseMove, menu, point);
    Click(menu, point);
}

// ---- Mouse and keyboard

void ImpatientUser::Click(QWidget& widget, QPoint point, Qt::MouseButton button) {
    Mouse(QEvent::MouseButtonPress, widget, point, button);
    Mouse(QEvent::MouseButtonRelease, widget, point, button);
}

void ImpatientUser::Mouse(QEvent::Type type, QWidget& widget, QPoint point, Qt::MouseButton button,
                          Qt::KeyboardModifiers modifiers) {
    const QPoint global = widget.mapToGlobal(point);
    m_steps.emplace_back([this, target = QPointer(widget.window()), type, global, button, modifiers] {
        // Updated before the event is sent, as Qt expects the state after the change: a press
        // includes its button and a release no longer does. A release whose window has gone is
        // sent to the main window.
        if (button != Qt::NoButton) m_buttons.setFlag(button, type == QEvent::MouseButtonPress);
        // A button must come up again even if its window has gone.
        const bool there = target && target->isVisible();
        if (!there && type != QEvent::MouseButtonRelease) return;
        QWindow* const window = (there ? target.data() : g_mainWindow)->windowHandle();
        if (type == QEvent::MouseMove) QCursor::setPos(global);
        // The shared clock moves 50 ms per event, whatever the real time. Two clicks in a row on
        // one point thus start 100 ms apart, near enough to pass as a double click.
        qt_handleMouseEvent(window, window->mapFromGlobal(global), global, m_buttons, button, type, modifiers,
                            QTest::lastMouseTimestamp += 50);
    });
}

void ImpatientUser::PressKey(QWidget& widget, QKeyCombination key) {
    m_steps.emplace_back([target = QPointer(&widget), key] {
        if (!target || !target->isVisible()) return;
        // A key meant for a whole window goes to whatever has the focus there, so only a control
        // takes the focus first.
        if (!target->isWindow()) target->setFocus();
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            // The press alone may destroy the target, for instance by closing its dialog, so it is
            // checked again before the release.
            if (target) qt_handleKeyEvent(target->window()->windowHandle(), type, key.key(), key.keyboardModifiers());
        }
    });
}

// ---- The dice

int ImpatientUser::Below(int limit) {
    // Gives 0 to limit - 1, and 0 for a limit of zero or less, so an empty text or area needs no
    // check by the caller.
    return static_cast<int>(m_dice() % std::max(limit, 1));
}

QPoint ImpatientUser::PointIn(const QRect& area) {
    // The last column and row can be hit, but nothing beyond them. The braces fix the order of the
    // draws, x before y.
    return area.topLeft() + QPoint{Below(area.width()), Below(area.height())};
}

void ImpatientUser::DoOneOf(std::initializer_list<Option> options) {
    int total = 0;
    for (const Option& option : options) total += option.weight;
    // With weights 24, 5 and 1, a roll of 25 drops to 1 and then to -4, which picks the second
    // option. A weight of 0 can never take the roll below zero, so that option is never picked.
    int roll = Below(total);
    for (const Option& option : options) {
        roll -= option.weight;
        if (roll < 0) return option.action();
    }
}

void ImpatientUser::Log(const QString& what) const {
    // Flushed at once, so that the last action can still be read if the process crashes or the
    // alarm ends it.
    std::cout << m_actionsDone << ": " << what.toStdString() << '\n' << std::flush;
}
