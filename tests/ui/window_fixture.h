#pragma once

#include <QImage>
#include <QPoint>
#include <memory>

#include "tests/ui/dialog_fixture.h"
#include "ui/window/command_ids.h"

class MainWindow;

// The menu item as the user would find it on opening its menu.
QAction& MenuItem(Command command);

// The real main window, with its first render done. It needs fresh globals: one test to a process, as CTest runs them.
class WindowTest : public DialogTest {
protected:
    WindowTest();
    ~WindowTest() override;

    // A test that must prepare something before the start overrides SetUp and calls OpenWindow itself.
    void SetUp() override { OpenWindow(); }
    void OpenWindow();
    // As with ShrinkWindow, but without waiting for a first render at full size.
    void OpenSmallWindow();
    void CloseWindow();

    // Waits until nothing renders or animates and nothing posted is left: glitch passes and all that follows them.
    static void Settle();

    // The user's actions. None of them waits for the render it starts.
    static void Choose(Command command);
    static void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    static void MoveMouse(QPoint point);
    static void PressMouse(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers = {});
    static void ReleaseMouse(Qt::MouseButton button, QPoint point);
    static void Click(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers = {});
    static void Drag(Qt::MouseButton button, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {});
    static void TurnWheel(QPoint point, int notches);
    // Its frames go beside the parameter file, which must be new.
    void StartSequence(const std::filesystem::path& parameterFile, bool jpegs = true, const QString& width = "160");

    // These do wait.
    void OpenFile(const std::filesystem::path& parameterFile);
    static void GoTo(const std::string& re, const std::string& im, const std::string& zoom, int iterations = 1000);
    // A small window and image make renders quick. The height is that of the image area; the width follows at 16:9.
    static void ShrinkWindow(int height = 90);

    // What the user sees.
    static bool IsChecked(Command command);
    static std::string StatusText(int part);
    static QImage Screenshot();  // of the image area

private:
    std::unique_ptr<MainWindow> m_window;
};
