/*
 * Drives the real main window with synthetic Qt events and menu triggers, and reads back what it
 * displays. Most helpers reach the window through globals, so one must be open before they are
 * called. Input helpers return without waiting for the work they start; Settle is the common point
 * at which a test waits for the engine, the animation and waiting actions to fall quiet. Answers
 * to dialogs are registered before the key or command that opens them.
 */
#include "tests/ui/window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include "engine/fractal_engine.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/recovery.h"
#include "ui/window/rendering.h"
#include "ui/window/zoom_animation.h"

QAction& MenuItem(Command command) {
    // No menu really opens here, so the signal is sent by hand. Its handlers may add items or set
    // their checks, which is why this comes before the search.
    for (QMenu* menu : g_mainWindow->findChildren<QMenu*>()) Q_EMIT menu->aboutToShow();
    for (QAction* action : g_mainWindow->findChildren<QAction*>()) {
        if (action->data() == static_cast<int>(command)) return *action;
    }
    throw std::runtime_error("no menu item " + std::to_string(command));
}

namespace {

// A waiting action counts as busy although nothing runs yet, because it may start work in a later
// round.
bool IsBusy() {
    return g_engine.IsRunning() || g_animationRunning || IsActionWaiting();
}

}  // namespace

WindowTest::WindowTest() {
    static bool used = false;
    // The exchange returns the old value: false for the first fixture of the process, true for a
    // second, which throws.
    if (std::exchange(used, true))
        throw std::runtime_error("each window test needs a process of its own, as a run of several tests gives it");
    g_recoveryPath = m_home / "zuvrak.rec";
}

// Defined here because the header only declares MainWindow, and unique_ptr needs the complete type
// to delete it.
WindowTest::~WindowTest() = default;

void WindowTest::OpenWindow() {
    m_window = std::make_unique<MainWindow>();
    // A failed ASSERT returns from this function alone, so Settle is skipped.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    Settle();
}

void WindowTest::OpenSmallWindow() {
    m_window = std::make_unique<MainWindow>();
    // A render already running at full size is cut off rather than waited for.
    g_engine.Stop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    Settle();
    ShrinkWindow();
}

void WindowTest::CloseWindow() {
    m_window.reset();
}

void WindowTest::Settle() {
    // What is posted may post more before a render starts, so it takes several quiet rounds in a row.
    constexpr int QUIET_ROUNDS = 4;
    int quietRounds = 0;
    WaitUntil([&] {
        // One busy round starts the count again: idle, idle, busy gives 1, 2, 0, and four more
        // idle rounds are needed.
        quietRounds = IsBusy() ? 0 : quietRounds + 1;
        // The render thread clears its flag before it posts; this waits for it to end.
        if (quietRounds > 0) g_engine.Stop();
        return quietRounds == QUIET_ROUNDS;
    });
}

void WindowTest::Choose(Command command) {
    MenuItem(command).trigger();
}

void WindowTest::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(g_mainWindow, key, modifiers);
}

void WindowTest::MoveMouse(QPoint point) {
    const QPoint global = g_imageArea->mapToGlobal(point);
    QCursor::setPos(global);
    // The held buttons come from the application's state, so a move within Drag carries the button
    // that PressMouse put down.
    QMouseEvent move(QEvent::MouseMove, point, global, Qt::NoButton, QApplication::mouseButtons(), {});
    QApplication::sendEvent(g_imageArea, &move);
}

void WindowTest::PressMouse(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers) {
    QTest::mousePress(g_imageArea, button, modifiers, point);
}

void WindowTest::ReleaseMouse(Qt::MouseButton button, QPoint point) {
    QTest::mouseRelease(g_imageArea, button, {}, point);
}

void WindowTest::Click(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers) {
    PressMouse(button, point, modifiers);
    ReleaseMouse(button, point);
}

void WindowTest::Drag(Qt::MouseButton button, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
    PressMouse(button, from, modifiers);
    MoveMouse(to);
    ReleaseMouse(button, to);
}

// The sign gives the direction and each notch is an event of its own: -3 sends three events of
// -120, and 0 sends none.
void WindowTest::TurnWheel(QPoint point, int notches) {
    const QPoint notch(0, notches > 0 ? QWheelEvent::DefaultDeltasPerStep : -QWheelEvent::DefaultDeltasPerStep);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent turn(point, g_imageArea->mapToGlobal(point), {}, notch, {}, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g_imageArea, &turn);
    }
}

void WindowTest::StartSequence(const std::filesystem::path& parameterFile, bool jpegs, const QString& width) {
    // The key press at the end sets the dialogs off, so their answers must be in place before it.
    ExpectFileDialog("Save Location Parameters", parameterFile);
    ExpectDialogFilled("Jpeg properties", {{1000, width}});
    ExpectFileDialog("Folder:", parameterFile.parent_path());
    ExpectMessage("Do you want to store jpeg images?", jpegs ? QMessageBox::Yes : QMessageBox::No);
    PressKey(Qt::Key_Q, Qt::ControlModifier);
}

void WindowTest::OpenFile(const std::filesystem::path& parameterFile) {
    ExpectFileDialog("Open Location Parameters", parameterFile);
    Choose(IDM_OPEN);
    Settle();
}

void WindowTest::GoTo(const std::string& re, const std::string& im, const std::string& zoom, int iterations) {
    ASSERT_TRUE(g_engine.SetPosition(re, im, zoom));
    // Position and iterations are both set before Refresh, so that one render takes up both.
    g_engine.SetIterations(iterations);
    Refresh();
    Settle();
}

void WindowTest::ShrinkWindow(int height) {
    // Multiplying first keeps the integer division exact where it can be: 90 gives 160 x 90.
    const QSize size(height * 16 / 9, height);
    // resize takes the size of the whole window, so what surrounds the image area is added: a
    // window of 800 x 650 around an area of 800 x 600 becomes 160 x 140.
    g_mainWindow->resize(g_mainWindow->size() + size - ImageAreaSize());
    WaitUntil([&] { return ImageAreaSize() == size; });
    Render(size);
    Settle();
}

bool WindowTest::IsChecked(Command command) {
    return MenuItem(command).isChecked();
}

// Parts count from 0 in the order in which findChildren lists the labels; the part must exist.
std::string WindowTest::StatusText(int part) {
    return g_mainWindow->statusBar()->findChildren<QLabel*>().at(part)->text().toStdString();
}

QImage WindowTest::Screenshot() {
    return g_imageArea->grab().toImage();
}
