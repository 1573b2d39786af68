/*
 * Moves the real cursor over the controls of small dialogs and checks the text, place and lifetime
 * of the balloon that appears, which consists of two top-level windows found by their object
 * names. Open builds a dialog and installs the tooltips under a tag, PointAt places the cursor,
 * and NextBalloon waits for a text unlike the last. Balloons come and go with a delay, so the
 * tests poll for them, and pause for a fixed time where nothing should happen.
 */
#include "ui/help/tooltips.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "tests/ui/dialog_fixture.h"
#include "ui/dialogs/spin_edit.h"

namespace {

constexpr int ID_SPIN_EDIT = 1000;
constexpr int ID_LABEL = 1001;
constexpr int ID_WITHOUT_TEXT = 77;

// Looks afresh on each call and returns null if there is none. Hidden windows are in Qt's list
// too, hence the check for visibility.
QWidget* VisibleWindow(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == name) return window;
    }
    return nullptr;
}

class Tooltips : public DialogTest {
protected:
    std::unique_ptr<QDialog> Open(DialogTag tag, QPoint place) {
        // The main window is the parent, but the caller's pointer deletes the dialog first, while
        // the fixture still lives. The controls get the dialog as their parent through its layout.
        auto dialog = std::make_unique<QDialog>(&m_mainWindow);
        auto* layout = new QVBoxLayout(dialog.get());
        const std::pair<int, QWidget*> controls[] = {{ID_LABEL, new QLabel("Label")},
                                                     {ID_WITHOUT_TEXT, new QPushButton},
                                                     {ID_SPIN_EDIT, new SpinEdit},
                                                     {ID_OK, new QPushButton}};
        for (const auto& [id, control] : controls) {
            control->setProperty("controlId", id);
            layout->addWidget(control);
        }
        InstallTooltips(dialog.get(), tag);
        dialog->move(place);
        dialog->show();
        return dialog;
    }

    static void PointAt(const QDialog& dialog, int id) {
        const QWidget& control = Control(dialog, id);
        QCursor::setPos(control.mapToGlobal(control.rect().center()));
    }

    // Waits for a balloon other than the one seen last.
    QString NextBalloon() {
        // Two controls with the same text can't be told apart here, so a test must not point at
        // them in succession.
        WaitUntil([this] { return VisibleWindow("TOOLTIP") && VisibleWindow("TOOLTIP")->windowTitle() != m_lastText; });
        return m_lastText = VisibleWindow("TOOLTIP")->windowTitle();
    }

    static void WaitSomeTicks() { QTest::qWait(350); }

    QWidget m_mainWindow;
    QString m_lastText;
};

TEST_F(Tooltips, ExplainTheControlUnderThePointerInItsDialogsWords) {
    const auto location = Open(DialogTag::Location, {20, 20});
    const auto examiner = Open(DialogTag::ExamineSequence, {400, 20});

    PointAt(*location, ID_OK);
    EXPECT_EQ(NextBalloon(), "Apply and close");
    EXPECT_EQ(VisibleWindow("TOOLTIP")->geometry().topLeft(), QCursor::pos() + QPoint(15, 15));
    EXPECT_TRUE(VisibleWindow("SKUGGA"));
    PointAt(*examiner, ID_OK);
    EXPECT_EQ(NextBalloon(), "Save eventual changes and go to next Key Frame");
    PointAt(*examiner, ID_WITHOUT_TEXT);
    EXPECT_EQ(NextBalloon(), "nID=77, lParam=4");
    // A disabled control must be explained as well, although Qt gives it no mouse events.
    Control(*location, ID_SPIN_EDIT).setEnabled(false);
    PointAt(*location, ID_SPIN_EDIT);
    EXPECT_EQ(NextBalloon(), "Real value");

    PointAt(*location, ID_LABEL);
    WaitUntil([] { return !VisibleWindow("TOOLTIP"); });
    WaitSomeTicks();
    EXPECT_FALSE(VisibleWindow("TOOLTIP") || VisibleWindow("SKUGGA"));
}

TEST_F(Tooltips, GiveWayToAModalDialog) {
    const auto dialog = Open(DialogTag::SetColors, {20, 20});
    PointAt(*dialog, ID_OK);
    NextBalloon();

    LeaveDialogsUnanswered();
    QDialog picker(dialog.get());
    picker.setGeometry(400, 20, 100, 100);
    // The cursor stays on the button, so only the modal dialog can be the reason for the balloon
    // to go.
    picker.open();
    WaitUntil([] { return !VisibleWindow("TOOLTIP"); });
}

TEST_F(Tooltips, GoWithTheirDialog) {
    const auto removed = Open(DialogTag::Location, {20, 20});
    auto destroyed = Open(DialogTag::SetColors, {400, 20});

    PointAt(*destroyed, ID_OK);
    NextBalloon();
    destroyed.reset();
    // Checked without waiting: the balloon must be gone as soon as its dialog is.
    EXPECT_FALSE(VisibleWindow("TOOLTIP"));

    PointAt(*removed, ID_OK);
    NextBalloon();
    RemoveTooltips(removed.get());
    WaitSomeTicks();
    EXPECT_FALSE(VisibleWindow("TOOLTIP") || VisibleWindow("SKUGGA"));
}

TEST_F(Tooltips, StayWholeAndSteadyInTheCornerOfTheScreen) {
    const QRect screen = QApplication::primaryScreen()->geometry();
    const auto dialog = Open(DialogTag::SetColors, {0, 0});
    dialog->move(screen.bottomRight() - dialog->rect().bottomRight());
    QTest::qWait(1);

    PointAt(*dialog, ID_SPIN_EDIT);
    NextBalloon();
    const QWidget* balloon = VisibleWindow("TOOLTIP");
    EXPECT_TRUE(screen.contains(balloon->geometry() | VisibleWindow("SKUGGA")->geometry()));
    // At its usual 15 pixels right of and below the pointer the balloon wouldn't fit here, so it
    // is moved back over the pointer. It must then not hide because it covers the control, which
    // would make it flicker.
    ASSERT_TRUE(balloon->geometry().contains(QCursor::pos()));
    EXPECT_FALSE(QTest::qWaitFor([balloon] { return !balloon->isVisible(); }, 350));
}

}  // namespace
