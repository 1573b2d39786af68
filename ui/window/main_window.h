#pragma once

#include <QMainWindow>
#include <string>

// The program's one window: menu, image area and status bar. Constructing it starts the first render, and destroying it
// ends whatever still runs. Modeless dialogs are its children and go with it.
class MainWindow : public QMainWindow {
public:
    MainWindow();
    ~MainWindow() override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;
};

extern MainWindow* g_mainWindow;

// Routes an event of the main window, its image area or one of its dialogs to its handler. False leaves it to Qt.
bool MainWndProc(const QObject* receiver, const QEvent& event);

void SetTitle(const std::string& title);
// "Orvenzo 2", and " - " and the detail if there is one.
void SetTitleDetail(const std::string& detail);
