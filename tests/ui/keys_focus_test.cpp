// The window's keys as the user presses them: to the window that has the keyboard, and there to the widget with the
// focus, whatever the menu bar, the dialogs or the crosshair did to the focus before.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "engine/fractal_engine.h"
#include "tests/ui/window_fixture.h"
#include "ui/colors/set_colors.h"
#include "ui/qt_conversions.h"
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

QAction& Title(const QString& text) {
    for (QAction* title : MenuBar().actions()) {
        if (title->text() == text) return *title;
    }
    throw std::runtime_error("no title " + text.toStdString());
}

QPoint FileTitle() {
    return MenuBar().actionGeometry(&Title("&File")).center();
}

bool IsMenuOpen() {
    return QApplication::activePopupWidget() != nullptr;
}

QString OpenMenu() {
    const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu ? menu->title() : "none";
}

// The lit title, whether its menu is open or not.
QString LitTitle() {
    const QAction* title = MenuBar().activeAction();
    return title ? title->text() : "none";
}

void ClickTitle(const QString& text) {
    ClickOn(MenuBar(), MenuBar().actionGeometry(&Title(text)).center());
}

// The titles in the order of the bar, round which the keyboard walks.
const QStringList TITLES = {"&File", "&Actions", "&Special", "?"};

const QKeyCombination WALKING_KEYS[] = {
    Qt::Key_Left,
    Qt::Key_Right,
    Qt::ControlModifier | Qt::Key_Left,
    Qt::ControlModifier | Qt::Key_Right,
};

std::string Named(QKeyCombination key) {
    return QKeySequence(key).toString().toStdString();
}

// One step to the neighbouring title. The first item of Actions has a submenu, which a step to the right opens first.
void Step(QKeyCombination key) {
    Type(key.key(), key.keyboardModifiers());
    if (key.key() == Qt::Key_Right && OpenMenu() == "&Zoom size") Type(key.key(), key.keyboardModifiers());
}

struct WayIn {
    std::string what;
    std::function<void()> open;
    QString title;  // lit after it
    bool menuOpen = true;
};

// Every way into the menus, with the menu of the first title open: Alt and a letter, Alt and Down, a click on each
// title.
std::vector<WayIn> WaysIntoTheMenus() {
    std::vector<WayIn> ways = {
        {"Alt+F", [] { Type(Qt::Key_F, Qt::AltModifier); }, "&File"},
        {"Alt+S", [] { Type(Qt::Key_S, Qt::AltModifier); }, "&Special"},
        {"Alt, then Down",
         [] {
             Type(Qt::Key_Alt);
             Type(Qt::Key_Down);
         },
         "&File"},
    };
    for (const char* title : {"&File", "&Actions", "&Special"}) {
        ways.push_back({std::string("a click on ") + title, [title] { ClickTitle(title); }, title});
    }
    return ways;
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
        // Wide enough for every title to be clicked: the bar of a narrower one hides those that don't fit.
        ShrinkWindow(135);
        for (const QString& title : TITLES) {
            ASSERT_TRUE(MenuBar().rect().contains(MenuBar().actionGeometry(&Title(title)))) << title.toStdString();
        }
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
    // "?" too, lit with no menu open.
    Type(Qt::Key_Alt);
    Type(Qt::Key_Left);
    ASSERT_EQ(LitTitle(), "?");
    Type(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_NEAR(CenterRe(), re, 1e-9);
    EXPECT_EQ(MenuBar().activeAction(), nullptr);

    Render(ImageAreaSize() / 2);
    Settle();
    Type(Qt::Key_F, Qt::AltModifier);
    Type(Qt::Key_Escape);
    Type(Qt::Key_F5);
    Settle();
    EXPECT_EQ(ImageSize(), ImageAreaSize());
}

// With a title lit but no menu open, Esc leaves the menus and no more.
TEST_F(KeysAnywhere, TheEscapeThatLeavesTheMenusDoesNothingElse) {
    const struct {
        const char* what;
        std::function<void()> lightATitle;
    } cases[] = {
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
        {"a tap of Alt", [] { Type(Qt::Key_Alt); }},
        // A title without a menu, reached with the menus open.
        {"Alt+S, then Right",
         [] {
             Type(Qt::Key_S, Qt::AltModifier);
             Type(Qt::Key_Right);
         }},
        {"Alt+F, then Ctrl+Left",
         [] {
             Type(Qt::Key_F, Qt::AltModifier);
             Type(Qt::Key_Left, Qt::ControlModifier);
         }},
        {"a click on Special, then Right",
         [] {
             ClickTitle("&Special");
             Type(Qt::Key_Right);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Choose(IDM_ADD_REFERENCE);
        c.lightATitle();
        ASSERT_NE(LitTitle(), "none");
        ASSERT_FALSE(IsMenuOpen());
        Type(Qt::Key_Escape);
        EXPECT_EQ(LitTitle(), "none");
        EXPECT_EQ(QApplication::focusWidget(), g_imageArea) << FocusName();
        EXPECT_TRUE(IsChecked(IDM_ADD_REFERENCE));
        ExpectEscapeToReachTheWindow();
    }
}

TEST_F(KeysAnywhere, BackingOutOfAMenuLeavesTheRenderRunning) {
    ASSERT_TRUE(g_engine.SetPosition("-0.1", "0.1", "1E5000"));
    g_engine.SetIterations(10'000'000);
    Refresh();
    ASSERT_TRUE(g_engine.IsRunning());

    Type(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(IsMenuOpen());
    Type(Qt::Key_Escape);
    Type(Qt::Key_Escape);
    EXPECT_FALSE(IsMenuOpen());
    EXPECT_TRUE(g_engine.IsRunning());
    Type(Qt::Key_Escape);
    EXPECT_FALSE(g_engine.IsRunning());
}

// While a menu is open, no key reaches the window; those that the menu has no use for walk the menu bar.
TEST_F(KeysAnywhere, AnOpenMenuKeepsEveryKey) {
    // V would go to another view, and F5 would render at the window's size.
    Type(Qt::Key_Right, Qt::ControlModifier);
    QApplication::clipboard()->setText(ToQString(g_engine.GetInfoText()));
    Type(Qt::Key_Left, Qt::ControlModifier);
    Render(ImageAreaSize() / 2);
    const double re = CenterRe();
    const std::string zoom = g_engine.GetZoomText();
    const QSize size = ImageSize();

    const struct {
        const char* what;
        std::function<void()> open;
    } ways[] = {
        {"Alt+A", [] { Type(Qt::Key_A, Qt::AltModifier); }},
        {"a click on Actions", [] { ClickOn(MenuBar(), MenuBar().actionGeometry(&Title("&Actions")).center()); }},
    };
    const QKeyCombination keys[] = {
        Qt::Key_Plus,
        Qt::Key_Minus,
        Qt::Key_Equal,
        Qt::KeypadModifier | Qt::Key_Plus,
        Qt::KeypadModifier | Qt::Key_Minus,
        Qt::Key_F5,
        Qt::Key_V,
        Qt::ControlModifier | Qt::Key_V,
        Qt::ControlModifier | Qt::Key_Up,
        Qt::ControlModifier | Qt::Key_R,
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        way.open();
        ASSERT_EQ(OpenMenu(), "&Actions");
        for (const QKeyCombination key : keys) {
            Type(key.key(), key.keyboardModifiers());
            EXPECT_EQ(OpenMenu(), "&Actions") << QKeySequence(key).toString().toStdString();
        }
        Type(Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(OpenMenu(), "&Special");
        Type(Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(OpenMenu(), "&Actions");
        Type(Qt::Key_Escape);
        Type(Qt::Key_Escape);
        ASSERT_FALSE(IsMenuOpen());
    }
    EXPECT_EQ(CenterRe(), re);
    EXPECT_EQ(g_engine.GetZoomText(), zoom);
    EXPECT_EQ(ImageSize(), size);
    EXPECT_FALSE(IsChecked(IDM_ADD_REFERENCE));
    EXPECT_TRUE(AllAnswered());
}

// With the menus open, "?" is one more step, where no menu opens; the next step opens the next title's menu.
TEST_F(KeysAnywhere, TheKeyboardWalksToTheQuestionMarkAsToTheOtherTitles) {
    EXPECT_GT(MenuBar().actionGeometry(&Title("?")).left(), MenuBar().width() / 2) << "at the right end";
    // With no menu open, the titles alone.
    Type(Qt::Key_Alt);
    const struct {
        Qt::Key key;
        const char* title;
    } walk[] = {{Qt::Key_Left, "?"}, {Qt::Key_Left, "&Special"}, {Qt::Key_Right, "?"}, {Qt::Key_Right, "&File"}};
    for (const auto& step : walk) {
        Type(step.key);
        EXPECT_EQ(LitTitle(), step.title);
        EXPECT_FALSE(IsMenuOpen());
    }
    Type(Qt::Key_Escape);

    Render(ImageAreaSize() / 2);
    const double re = CenterRe();
    const std::string zoom = g_engine.GetZoomText();
    for (const WayIn& way : WaysIntoTheMenus()) {
        for (const QKeyCombination key : WALKING_KEYS) {
            SCOPED_TRACE(way.what + ", then " + Named(key));
            way.open();
            ASSERT_EQ(OpenMenu(), way.title);
            const qsizetype step = key.key() == Qt::Key_Right ? 1 : TITLES.size() - 1;
            // Once round and on to the next title: "?" lies on the way from every one.
            qsizetype at = TITLES.indexOf(way.title);
            for (qsizetype n = 0; n <= TITLES.size(); ++n) {
                Step(key);
                at = (at + step) % TITLES.size();
                ASSERT_EQ(LitTitle(), TITLES[at]) << "step " << n + 1;
                ASSERT_EQ(OpenMenu(), TITLES[at] == "?" ? "none" : TITLES[at]) << "step " << n + 1;
            }
            for (int n = 0; n < 3 && LitTitle() != "none"; ++n) Type(Qt::Key_Escape);
            ASSERT_EQ(LitTitle(), "none");
            ASSERT_EQ(QApplication::focusWidget(), g_imageArea) << FocusName();
        }
    }
    EXPECT_EQ(CenterRe(), re);
    EXPECT_EQ(g_engine.GetZoomText(), zoom);
    EXPECT_EQ(ImageSize(), ImageAreaSize() / 2) << "rendered again";
}

QPoint EmptyBar() {
    const int left = MenuBar().actionGeometry(&Title("&Special")).right();
    const int right = MenuBar().actionGeometry(&Title("?")).left();
    return {(left + right) / 2, MenuBar().height() / 2};
}

void MovePointer(QWidget& widget, QPoint point) {
    QWidget& window = *widget.window();
    QTest::mouseMove(window.windowHandle(), widget.mapTo(&window, point));
}

// The user turns to another window, and then back.
void SwitchToAnotherWindowAndBack() {
    QWidget other;
    other.show();
    other.windowHandle()->requestActivate();
    WaitUntil([&other] { return QApplication::activeWindow() == &other; });
    EXPECT_EQ(LitTitle(), "none") << "while away";
    g_mainWindow->windowHandle()->requestActivate();
    WaitUntil([] { return QApplication::activeWindow() == g_mainWindow; });
}

struct WayOut {
    std::string what;
    std::function<void()> leave;
    bool showsAbout = false;
};

const WayOut WAYS_OFF_THE_QUESTION_MARK[] = {
    {"Return", [] { Type(Qt::Key_Return); }, true},
    {"Down", [] { Type(Qt::Key_Down); }, true},
    {"Esc", [] { Type(Qt::Key_Escape); }},
    {"Alt", [] { Type(Qt::Key_Alt); }},
    {"a click on the empty bar", [] { ClickOn(MenuBar(), EmptyBar()); }},
    {"the pointer leaving",
     [] {
         MovePointer(MenuBar(), EmptyBar());
         MovePointer(*g_imageArea, {5, 5});
     }},
    {"another window", SwitchToAnotherWindowAndBack},
};

// Every way off "?" ends the walk, whichever way the walk began and whichever key walked there: Return and Down after
// the About box, Esc without stopping the long render that runs meanwhile. Then the picture has the keyboard, and its
// keys act at once.
TEST_F(KeysAnywhere, EveryWayOffTheQuestionMarkGivesThePictureItsKeys) {
    ASSERT_TRUE(g_engine.SetPosition("-0.1", "0.1", "1E5000"));
    g_engine.SetIterations(10'000'000);
    Refresh();
    std::vector<WayIn> ways = WaysIntoTheMenus();
    ways.push_back({"Alt+A", [] { Type(Qt::Key_A, Qt::AltModifier); }, "&Actions"});
    // With no menu open, Ctrl and the arrows are the window's and end the walk.
    ways.push_back({"a tap of Alt", [] { Type(Qt::Key_Alt); }, "&File", false});
    for (const WayIn& way : ways) {
        for (const QKeyCombination key : WALKING_KEYS) {
            if (!way.menuOpen && key.keyboardModifiers()) continue;
            for (const WayOut& out : WAYS_OFF_THE_QUESTION_MARK) {
                SCOPED_TRACE(way.what + ", then " + Named(key) + " to \"?\" and " + out.what);
                ASSERT_TRUE(g_engine.IsRunning());
                way.open();
                ASSERT_EQ(OpenMenu(), way.menuOpen ? way.title : "none");
                for (int n = 0; n < 4 && LitTitle() != "?"; ++n) Step(key);
                ASSERT_EQ(LitTitle(), "?");
                if (out.showsAbout) ExpectMessage("Orvenzo version");
                out.leave();
                EXPECT_TRUE(AllAnswered());
                EXPECT_EQ(LitTitle(), "none");
                EXPECT_FALSE(IsMenuOpen());
                // The window's own focus, which takes the keyboard once the About box has given it back.
                EXPECT_EQ(g_mainWindow->focusWidget(), g_imageArea) << FocusName();
                EXPECT_TRUE(g_engine.IsRunning());
                // The next Esc is the window's, a plain letter opens no menu, and Alt lights the first title again.
                Type(Qt::Key_Escape);
                EXPECT_FALSE(g_engine.IsRunning());
                Type(Qt::Key_F);
                EXPECT_EQ(LitTitle(), "none");
                EXPECT_FALSE(IsMenuOpen());
                Type(Qt::Key_Alt);
                EXPECT_EQ(LitTitle(), "&File");
                Type(Qt::Key_Escape);
                Refresh();
            }
        }
    }
}

// Another window ends a walk of the menus, and this window's keyboard is the picture's when it comes back.
TEST_F(KeysAnywhere, AnotherWindowEndsTheWalk) {
    std::vector<WayIn> ways = WaysIntoTheMenus();
    ways.push_back({"a tap of Alt", [] { Type(Qt::Key_Alt); }, "&File", false});
    for (const WayIn& way : ways) {
        SCOPED_TRACE(way.what);
        way.open();
        ASSERT_EQ(OpenMenu(), way.menuOpen ? way.title : "none");
        SwitchToAnotherWindowAndBack();
        EXPECT_EQ(LitTitle(), "none");
        EXPECT_EQ(QApplication::focusWidget(), g_imageArea) << FocusName();
        Type(Qt::Key_F);
        EXPECT_EQ(LitTitle(), "none");
        EXPECT_FALSE(IsMenuOpen());
        ExpectEscapeToReachTheWindow();
    }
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
