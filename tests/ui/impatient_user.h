#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

class QFileDialog;

// Closes the menu or modal dialog that has the input. False if there is none.
bool CloseTopmost();

// Works the main window and whatever it opens at random, and waits for nothing. The input enters where the window
// system's would, so modal dialogs, menus and mouse grabs have their say. Every action is written to standard output.
//
// The seed fixes the dice, but what they meet depends on how far the renders have got: two runs may drift apart.
class ImpatientUser : public QObject {
public:
    // Files are opened from the folder, saved in it and nowhere else.
    ImpatientUser(unsigned seed, std::filesystem::path folder);

    // Returns after that many actions, with the buttons released and no menu or modal dialog open.
    void Act(int actions);

    // The longest that the interface thread has kept the user waiting.
    std::chrono::milliseconds LongestWait() const { return m_longestWait; }

private:
    using Step = std::function<void()>;
    struct Option {
        int weight;
        Step action;
    };

    void ScheduleStep();
    void TakeStep();
    void PlanAction();

    void UseMainWindow();
    void UseDialog(QWidget& dialog);
    void UseFileDialog(QFileDialog& dialog);
    QStringList NamesFor(const QFileDialog& dialog);
    void UseMenu(QWidget& menu);
    void UseControl(QWidget& control);

    void Choose(QAction& command);
    void PressShortcut();
    void DragOverImage();
    void TurnWheel();
    void Resize();
    void Type(QWidget& edit);

    // These add steps to the action.
    void Click(QWidget& widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);
    void Mouse(QEvent::Type type, QWidget& widget, QPoint point, Qt::MouseButton button = Qt::NoButton,
               Qt::KeyboardModifiers modifiers = {});
    void PressKey(QWidget& widget, QKeyCombination key);

    int Below(int limit);
    QPoint PointIn(const QRect& area);
    void DoOneOf(std::initializer_list<Option> options);
    template <class Items>
    auto OneOf(const Items& items) {
        return *std::next(std::begin(items), Below(static_cast<int>(std::size(items))));
    }
    void Log(const QString& what) const;

    std::mt19937 m_dice;
    std::filesystem::path m_folder;

    int m_actionsDone = 0;
    int m_actionsWanted = 0;
    bool m_finished = false;
    std::deque<Step> m_steps;  // what is left of the action; the program runs between any two
    bool m_inStep = false;
    int m_pause = 0;  // in milliseconds, before the next step
    Qt::MouseButtons m_buttons;

    std::chrono::steady_clock::time_point m_due;
    std::chrono::milliseconds m_longestWait{};
};
