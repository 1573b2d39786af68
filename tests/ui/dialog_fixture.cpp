/*
 * Answers modal dialogs from inside their own event loops, so that a test can call blocking code
 * directly. An event filter on the application notices each modal dialog being shown and passes it
 * to the next function in the queue that the Expect functions fill. The helpers throw when
 * something is missing; Answer turns this into a test failure and closes the dialog, so that the
 * blocked call returns.
 */
#include "tests/ui/dialog_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

// GoogleTest finds this overload through the argument's namespace, so it has to be global as
// QString is.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

void TypeInto(const QWidget& dialog, int id, const QString& text) {
    QWidget* control = &Control(dialog, id);
    // A compound control such as a spin edit keeps its text in an inner line edit, and the keys
    // have to go there.
    if (auto* inner = control->findChild<QLineEdit*>()) control = inner;
    // Real keys run the control's own key handling and its signals for edited text, which setting
    // the text directly would bypass.
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    QTest::keyClicks(control, text);
}

void ClickControl(const QWidget& dialog, int id) {
    Control<QAbstractButton>(dialog, id).click();
}

void EnterFileName(QDialog& dialog, const std::filesystem::path& name) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (!edit) throw std::runtime_error("it is no file dialog");
    // Only with the focus does a new name undo the selection in the list.
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    edit->setText(QString::fromStdString(name));
    // May open a question and wait for its answer before it returns, and may leave the dialog open
    // if the name is refused.
    dialog.accept();
}

QWidget* FindWindow(const QString& title) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == title) return window;
    }
    return nullptr;
}

void WaitUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(std::chrono::minutes(4));
    while (!condition()) {
        if (deadline.hasExpired()) throw std::runtime_error("waited in vain");
        // Runs the event loop for a moment; without it, the awaited change could never arrive.
        QTest::qWait(1);
    }
}

DialogTest::DialogTest() {
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        // Each folder is named after its variable, as in m_home/XDG_STATE_HOME. Only the path is
        // set here; the folder is not created.
        qputenv(variable, (m_home / variable).c_str());
    }
    qApp->installEventFilter(this);
}

DialogTest::~DialogTest() {
    EXPECT_EQ(m_answers.size(), 0U) << "an expected dialog never opened";
}

void DialogTest::LeaveDialogsUnanswered() {
    qApp->removeEventFilter(this);
}

bool DialogTest::eventFilter(QObject* receiver, QEvent* event) {
    // Spontaneous show events come from the window system, for instance when a window is restored,
    // and would use up a second answer.
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    auto* dialog = qobject_cast<QDialog*>(receiver);
    // The event arrives before the dialog's loop runs, so the answer is put off until then. With
    // the dialog as context, the timer dies with it.
    if (dialog && dialog->isModal()) QTimer::singleShot(0, dialog, [this, dialog] { Answer(*dialog); });
    return false;
}

void DialogTest::Answer(QDialog& dialog) {
    // An answer may destroy the dialog, so it is checked through this pointer before it is touched
    // again.
    const QPointer<QDialog> alive(&dialog);
    const auto* box = qobject_cast<QMessageBox*>(&dialog);
    SCOPED_TRACE("in the dialog " + (dialog.windowTitle() + (box ? ": " + box->text() : "")).toStdString());
    try {
        if (m_answers.empty()) throw std::runtime_error("nobody expected it");
        // Taken out of the queue before the call, since the answer may queue more or open another
        // dialog that needs the next one.
        const auto answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer(dialog);
        if (alive && dialog.isVisible()) throw std::runtime_error("it is still open");
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
        if (alive) dialog.done(QDialog::Rejected);
    }
}

void DialogTest::ExpectDialog(const QString& title, std::function<void(QDialog&)> answer) {
    m_answers.emplace_back([title, answer = std::move(answer)](QDialog& dialog) {
        // A failed assertion only leaves this function. The dialog is then still open, so Answer
        // closes it.
        ASSERT_EQ(dialog.windowTitle(), title);
        answer(dialog);
    });
}

void DialogTest::ExpectDialogFilled(const QString& title, const std::vector<std::pair<int, QString>>& texts) {
    ExpectDialog(title, [texts](QDialog& dialog) {
        for (const auto& [id, text] : texts) TypeInto(dialog, id, text);
        ClickControl(dialog, 1);
    });
}

void DialogTest::ExpectDialogCancelled(const QString& title) {
    ExpectDialog(title, [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
}

void DialogTest::ExpectFileDialog(const QString& title, const std::filesystem::path& choice) {
    ExpectDialog(title, [choice](QDialog& dialog) { EnterFileName(dialog, choice); });
}

void DialogTest::ExpectMessage(const QString& text, QMessageBox::StandardButton button) {
    m_answers.emplace_back([text, button](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        ASSERT_TRUE(box) << "expected the message " << text.toStdString();
        EXPECT_THAT(box->text().toStdString(), testing::HasSubstr(text.toStdString()));
        ASSERT_TRUE(box->button(button));
        box->button(button)->click();
    });
}
