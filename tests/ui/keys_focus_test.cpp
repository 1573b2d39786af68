// The window's keys as the user presses them: to the window that has the keyboard, and there to the widget with the
// focus, whatever the menu bar, the dialogs or the crosshair did to the focus before.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QWindow>
#include <functional>

#include "engine/fractal_engine.h"
#include "tests/ui/window_fixture.h"
#include "ui/colors/set_colors.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/rendering.h"
#include "util/number_text.h"

namespace {

// A window manager gives the keyboard back to the window when its menu closes; the offscreen platform leaves it with
// the hidden menu, or with no window at all.
void ReturnTheKeyboard() {
    const QWidget* active = QApplication::activeWindow();
    if (QApplication::activePopupWidget() || (active && active->isVisible())) return;
    g_mainWindow->windowHandle()->requestActivate();
    WaitUntil([] { return QApplication::activeWindow() == g_mainWindow; });
}

// Where the system delivers a key: to the open menu, else to the widget with the focus, else to the active window.
QWidget* KeyboardReceiver() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    ReturnTheKeyboard();
    QWidget* receiver = KeyboardReceiver();
    ASSERT_NE(receiver, nullptr) << "nothing has the keyboard";
    QTest::keyClick(receiver, key, modifiers);
}

// A click through the window under the point, as the pointer would give it.
void ClickOn(QWidget& widget, QPoint point) {
    QWidget& window = *widget.window();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget.mapTo(&window, point));
}

QMenuBar& MenuBar() {
    return *g_mainWindow->menuBar();
}

QPoint FileTitle() {
    return MenuBar().actionGeometry(MenuBar().actions().front()).center();
}

bool IsMenuOpen() {
    return QApplication::activePopupWidget() != nullptr;
}

QDialog& Crosshair() {
    for (auto* dialog : g_mainWindow->findChildren<QDialog*>()) {
        if (dialog->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) return *dialog;
    }
    throw std::runtime_error("no crosshair");
}

class KeysAnywhere : public WindowTest {
protected:
    void SetUp() override {
        OpenSmallWindow();
        g_mainWindow->windowHandle()->requestActivate();
        WaitUntil([] { return QApplication::activeWindow() == g_mainWindow; });
    }

    // Esc has done its work in the window if it has ended the choice of a reference point.
    static void ExpectEscapeToReachTheWindow() {
        Choose(IDM_ADD_REFERENCE);
        Type(Qt::Key_Escape);
        EXPECT_FALSE(IsChecked(IDM_ADD_REFERENCE)) << "focus on " << FocusName();
        EXPECT_FALSE(IsMenuOpen());
    }

    static std::string FocusName() {
        const QWidget* focus = QApplication::focusWidget();
        return focus ? focus->metaObject()->className() : "nothing";
    }

    static double CenterRe() {
        Settle();
        return LeadingReal(g_engine.GetCenterRe());
    }
};

TEST_F(KeysAnywhere, EscapeReachesTheWindowWhateverHadTheFocusBefore) {
    ExpectDialogCancelled("Location");
    const struct {
        const char* what;
        std::function<void()> before;
    } cases[] = {
        {"nothing", [] {}},
        {"Alt+F, then Esc",
         [] {
             Type(Qt::Key_F, Qt::AltModifier);
             ASSERT_TRUE(IsMenuOpen());
             Type(Qt::Key_Escape);
         }},
        {"a click on File, then Esc",
         [] {
             ClickOn(MenuBar(), FileTitle());
             ASSERT_TRUE(IsMenuOpen());
             Type(Qt::Key_Escape);
         }},
        {"a click on File, then on the picture",
         [] {
             ClickOn(MenuBar(), FileTitle());
             ASSERT_TRUE(IsMenuOpen());
             ClickOn(*g_imageArea, {5, 5});
         }},
        {"two clicks on File",
         [] {
             ClickOn(MenuBar(), FileTitle());
             ClickOn(MenuBar(), FileTitle());
         }},
        {"a tap of Alt", [] { Type(Qt::Key_Alt); }},
        {"a click on the status bar",
         [] {
             ClickOn(*g_mainWindow->statusBar(), {5, 5});
         }},
        {"Alt+F, Esc and the Location dialog, left by Esc",
         [] {
             Type(Qt::Key_F, Qt::AltModifier);
             Type(Qt::Key_Escape);
             Type(Qt::Key_L, Qt::ControlModifier);
         }},
        {"the Set Colors dialog, closed",
         [] {
             Type(Qt::Key_C, Qt::ControlModifier);
             WaitUntil([] { return QApplication::activeWindow() == g_colorsDialog; });
             g_colorsDialog->close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        Settle();
        ExpectEscapeToReachTheWindow();
        // And again: nothing that the first one did may take the next.
        ExpectEscapeToReachTheWindow();
    }
    EXPECT_TRUE(AllAnswered());
}

TEST_F(KeysAnywhere, AfterAMenuTheViewKeysWorkToo) {
    // The menu bar walks its menus with the arrows.
    Type(Qt::Key_Alt);
    ASSERT_NE(MenuBar().activeAction(), nullptr);
    const double re = CenterRe();
    Type(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NEAR(CenterRe(), re + 4.0 * 16 / 9, 1e-9);
    EXPECT_EQ(MenuBar().activeAction(), nullptr);

    Render(ImageAreaSize() / 2);
    Settle();
    Type(Qt::Key_F, Qt::AltModifier);
    Type(Qt::Key_Escape);
    Type(Qt::Key_F5);
    Settle();
    EXPECT_EQ(ImageSize(), ImageAreaSize());
}

// It takes no focus, but a window manager may give it the keyboard all the same.
TEST_F(KeysAnywhere, TheCrosshairPassesEveryKeyOn) {
    QApplication::setActiveWindow(&Crosshair());
    ASSERT_EQ(KeyboardReceiver(), &Crosshair());

    ExpectEscapeToReachTheWindow();
    EXPECT_TRUE(Crosshair().isVisible());
    const double re = CenterRe();
    Type(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_NEAR(CenterRe(), re - 4.0 * 16 / 9, 1e-9);
}

TEST_F(KeysAnywhere, TheMenusAndTheDialogsKeepTheirOwnKeys) {
    // Walking the menus with the keyboard.
    Type(Qt::Key_Alt);
    Type(Qt::Key_Right);
    Type(Qt::Key_Down);
    ASSERT_TRUE(IsMenuOpen());
    EXPECT_EQ(qobject_cast<QMenu*>(QApplication::activePopupWidget())->title(), "&Actions");
    Type(Qt::Key_Escape);
    Type(Qt::Key_Escape);
    EXPECT_FALSE(IsMenuOpen());
    Type(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(IsChecked(IDM_ADD_REFERENCE));

    // What is typed into a modeless dialog stays there, but the menu's keys pass on.
    Type(Qt::Key_C, Qt::ControlModifier);
    WaitUntil([] { return QApplication::activeWindow() == g_colorsDialog; });
    QLineEdit* edit = nullptr;
    for (auto* candidate : g_colorsDialog->findChildren<QLineEdit*>()) {
        if (!edit && candidate->isVisible() && !qobject_cast<QAbstractSpinBox*>(candidate->parent())) edit = candidate;
    }
    ASSERT_NE(edit, nullptr);
    ClickOn(*edit, {2, 2});
    ASSERT_EQ(KeyboardReceiver(), edit);
    const double re = CenterRe();
    edit->clear();
    Type(Qt::Key_Minus);
    Type(Qt::Key_V);
    EXPECT_EQ(edit->text(), "-v");
    Type(Qt::Key_Escape, Qt::ControlModifier);
    Type(Qt::Key_Left, Qt::ControlModifier);
    Type(Qt::Key_F5);
    Settle();
    EXPECT_TRUE(IsChecked(IDM_ADD_REFERENCE));
    EXPECT_EQ(CenterRe(), re);
}

}  // namespace
