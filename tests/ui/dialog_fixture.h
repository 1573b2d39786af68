#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "ui/dialogs/controls.h"

void PrintTo(const QString& text, std::ostream* out);

// The control with this id. Throws, failing the test, if there is none of that type.
template <class Widget = QWidget>
Widget& Control(const QWidget& dialog, int id) {
    auto* control = FindControl<Widget>(&dialog, id);
    if (!control) throw std::runtime_error("no such control: " + std::to_string(id));
    return *control;
}

// Replaces the text of an edit control by typing, and clicks a button or check box.
void TypeInto(const QWidget& dialog, int id, const QString& text);
void ClickControl(const QWidget& dialog, int id);

// Puts the name into a file dialog and confirms it.
void EnterFileName(QDialog& dialog, const std::filesystem::path& name);

// The visible window with this title, or null.
QWidget* FindWindow(const QString& title);

// Handles events until the condition holds. Throws, failing the test, if it never does.
void WaitUntil(const std::function<bool()>& condition);

// For tests of dialogs: private settings folders, and answers to modal dialogs.
//
// The Expect functions queue answers, in the order in which the dialogs will open; call them before the action. A modal
// dialog that nobody expects, or that its answer leaves open, fails the test and is closed. So does an unused answer.
class DialogTest : public testing::Test, private QObject {
protected:
    DialogTest();
    ~DialogTest() override;

    void ExpectDialog(const QString& title, std::function<void(QDialog&)> answer);
    // Types the texts into the controls with those ids and presses the button with id 1.
    void ExpectDialogFilled(const QString& title, const std::vector<std::pair<int, QString>>& texts);
    void ExpectDialogCancelled(const QString& title);
    // Also for the choice of a folder.
    void ExpectFileDialog(const QString& title, const std::filesystem::path& choice);
    // A message box whose text contains this one.
    void ExpectMessage(const QString& text, QMessageBox::StandardButton button = QMessageBox::Ok);

    // From now on the test deals with modal dialogs itself.
    void LeaveDialogsUnanswered();

    bool AllAnswered() const { return m_answers.empty(); }

    TempFolder m_folder;  // for the test's own files
    TempFolder m_home;    // for the program's

private:
    bool eventFilter(QObject* receiver, QEvent* event) override;
    void Answer(QDialog& dialog);

    std::deque<std::function<void(QDialog&)>> m_answers;
};
