#include "ui/window/menu.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QProxyStyle>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/fractal_engine.h"
#include "platform/threads.h"
#include "ui/colors/set_colors.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/newton/newton_dialog.h"
#include "ui/sequence/sequence_commands.h"
#include "ui/sequence/skew_animation.h"
#include "ui/sequence/skew_animation_dialog.h"
#include "ui/window/click_modes.h"
#include "ui/window/file_commands.h"
#include "ui/window/find_minibrot.h"
#include "ui/window/glitch_solving.h"
#include "ui/window/image_drags.h"
#include "ui/window/main_window.h"
#include "ui/window/messages.h"
#include "ui/window/previews.h"
#include "ui/window/rendering.h"
#include "ui/window/switches.h"
#include "ui/window/view_commands.h"
#include "ui/window/window_shape.h"
#include "ui/window/zoom_animation.h"
#include "ui/window/zooming.h"
#include "util/number_text.h"

namespace {

// Where a row appears.
enum Place { FILE_MENU, ACTIONS, ZOOM_SIZE, SPECIAL, MORE_SPECIAL, BAR_END, NOWHERE };

struct MenuRow {
    Place place;
    Command command;           // NO_COMMAND for a separator or a submenu
    const char* caption = "";  // "&" marks the mnemonic; after a tab stands the key
    std::function<void()> run = {};
    std::function<bool()> isChecked = {};
    Place submenu = NOWHERE;
};

MenuRow Separator(Place place) {
    return {place, NO_COMMAND};
}

MenuRow Submenu(Place place, const char* caption, Place submenu) {
    return {.place = place, .command = NO_COMMAND, .caption = caption, .submenu = submenu};
}

MenuRow ZoomSize(Command command, const char* caption, double size) {
    return {ZOOM_SIZE, command, caption, [size] { g_zoomSize = size; }, [size] { return g_zoomSize == size; }};
}

std::function<void()> Flip(bool& flag) {
    return [&flag] { flag = !flag; };
}

// Checked while the variable is anything but false, zero or null.
template <class State>
std::function<bool()> While(const State& state) {
    return [&state] { return static_cast<bool>(state); };
}

void ShowAbout() {
    constexpr int PRECISION = 20120;
    ShowMessage(g_mainWindow,
                Format("Orvenzo version %s\n\nProcessors: %d\nPrecision: %d\n%zu-bit", ORVENZO_VERSION,
                       ProcessorCount(), PRECISION, 8 * sizeof(void*)),
                "Orvenzo 2");
}

// clang-format off
const std::vector<MenuRow> MENU = {
    {FILE_MENU, IDM_OPEN, "&Open\tCtrl+O", OpenLocation},
    {FILE_MENU, IDM_SAVE, "&Save\tCtrl+S", SaveLocation},
    {FILE_MENU, IDM_SAVE_AS, "Save &As\tCtrl+A", SaveLocationAs},
    {FILE_MENU, IDM_SAVE_AS_JPEG, "Save as &Jpeg...\tCtrl+J", SaveAsJpeg},
    {FILE_MENU, IDM_STORE_ZOOM_OUT_IMAGES, "Store Zoom-out images...\tCtrl+Q", StoreZoomOutImages},
    {FILE_MENU, IDM_SAVE_MAP, "Save &map...", SaveMap},
    Separator(FILE_MENU),
    {FILE_MENU, IDM_EXAMINE_ZOOM_SEQUENCE, "Examine Zoom sequence", ExamineZoomSequence},
    {FILE_MENU, IDM_RESUME_ZOOM_SEQUENCE, "Resume Zoom sequence", ResumeZoomSequence},
    Separator(FILE_MENU),
    {FILE_MENU, IDM_EXIT, "&Exit", [] { g_mainWindow->close(); }},

    Submenu(ACTIONS, "&Zoom size", ZOOM_SIZE),
    ZoomSize(IDM_ZOOM_SIZE_1, "1", 1),
    ZoomSize(IDM_ZOOM_SIZE_2, "&2\tCtrl+2", 2),
    ZoomSize(IDM_ZOOM_SIZE_4, "&4\tCtrl+4", 4),
    ZoomSize(IDM_ZOOM_SIZE_8, "&8\tCtrl+8", 8),
    ZoomSize(IDM_ZOOM_SIZE_16, "&16\tCtrl+1", 16),
    ZoomSize(IDM_ZOOM_SIZE_32, "&32\tCtrl+3", 32),
    ZoomSize(IDM_ZOOM_SIZE_64, "&64\tCtrl+6", 64),
    ZoomSize(IDM_ZOOM_SIZE_128, "128", 128),
    {ZOOM_SIZE, IDM_ZOOM_SIZE_CUSTOM, "Custom...", ChooseCustomZoomSize},
    {ACTIONS, IDM_LOCATION, "&Location...\tCtrl+L", EditLocation},
    {ACTIONS, IDM_ITERATIONS, "&Iterations...\tCtrl+I", EditIterations},
    {ACTIONS, IDM_SET_COLORS, "Set &Colors...\tCtrl+C", [] { ColorsDlgProc(g_mainWindow); }},
    {ACTIONS, IDM_RESET, "Rese&t\tCtrl+N", ResetLocation},
    {ACTIONS, IDM_CENTER_CURSOR, "Center c&ursor\tCtrl+U", CenterCursor},
    {ACTIONS, IDM_FIND_MINIBROT, "Find &Minibrot\tCtrl+M", StartFindMinibrot},
    {ACTIONS, IDM_SET_WINDOW_SIZE, "Set &window size\tCtrl+W", ChooseWindowSize},
    {ACTIONS, IDM_SET_IMAGE_SIZE, "Set image &size\tCtrl+Z", ChooseImageSize},
    {ACTIONS, IDM_REFRESH, "Refresh\tF5", Refresh},
    {ACTIONS, IDM_CANCEL_RENDERING, "Cancel rendering\tESC", CancelRendering},
    {ACTIONS, IDM_ROTATE, "Rotate\tCtrl+T", ToggleRotateMode, While(g_rotateMode)},
    {ACTIONS, IDM_RESET_ROTATION, "Reset Rotation", ResetRotation},
    {ACTIONS, IDM_SHOW_INFLECTION, "S&how Inflection\tCtrl+H", ToggleShowInflection, While(g_showInflection)},
    {ACTIONS, IDM_SKEW, "S&kew\tCtrl+K", EditSkew},
    {ACTIONS, IDM_ANIMATE_ZOOM, "Animate zoom", ToggleAnimateZoom, While(g_animateZoom)},
    {ACTIONS, IDM_ARBITRARY_SIZE, "Arbitrary size", ToggleArbitrarySize, While(g_arbitrarySize)},

    {SPECIAL, IDM_ADD_REFERENCE, "Add Reference (Colors)\tCtrl+R", ChooseAddReference, While(g_addReferenceMode)},
    {SPECIAL, IDM_SET_MAIN_REFERENCE, "Set main reference", ChooseSetMainReference, While(g_setMainReferenceMode)},
    {SPECIAL, IDM_REUSE_REFERENCE, "R&euse reference\tCtrl+E", ToggleReuseReference, While(g_reuseReference)},
    {SPECIAL, IDM_FIND_GLITCH_CENTER, "Find center of glitch (Colors)\tCtrl+F", FindGlitchCenter},
    {SPECIAL, IDM_AUTO_SOLVE_GLITCHES, "Auto solve glitches", ToggleAutoSolveGlitches, While(g_autoSolveGlitches)},
    {SPECIAL, IDM_NEAR_PIXELS_METHOD, "Solve glitch with near pixels method", Flip(g_nearPixels), While(g_nearPixels)},
    {SPECIAL, IDM_FIND_HIGHEST_ITERATION, "Find highest iteration", FindHighestIteration},
    {SPECIAL, IDM_SHOW_ITERATIONS, "Show Iterations", ShowIterations},
    {SPECIAL, IDM_NO_APPROXIMATION, "No approximation",
        [] { g_engine.SetNoApprox(!g_engine.GetNoApprox()); }, [] { return g_engine.GetNoApprox(); }},
    {SPECIAL, IDM_NON_EXACT_FIND_MINIBROT, "Non-exact find Minibrot",
        ToggleNonExactFindMinibrot, While(g_nonExactStep)},
    Submenu(SPECIAL, "Special", MORE_SPECIAL),
    {MORE_SPECIAL, IDM_MIRROR, "Mirror",
        [] { g_engine.SetMirror(!g_engine.GetMirror()); }, [] { return g_engine.GetMirror(); }},
    {SPECIAL, IDM_SHOW_SMOOTH_TRANSITION_COLORS, "Show smooth transition colors", ShowSmoothTransitionColors},
    {SPECIAL, IDM_USE_LONG_DOUBLE_ALWAYS, "Use long double always", ToggleLongDoubleAlways, UsesLongDoubleAlways},
    {SPECIAL, IDM_USE_FLOATEXP_ALWAYS, "Use floatexp always", ToggleFloatExpAlways, UsesFloatExpAlways},
    {SPECIAL, IDM_USE_AUTO_ITERATIONS, "Use auto iterations", Flip(g_autoIterations), While(g_autoIterations)},
    {SPECIAL, IDM_SET_RATIO, "Set ratio", ChooseRatio},
    {SPECIAL, IDM_RESET_RATIO, "Reset ratio", ResetRatio},
    {SPECIAL, IDM_SKEW_ANIMATION, "Skew animation", ToggleSkewAnimation, While(g_skewAnimation)},
    {SPECIAL, IDM_SHOW_GLITCHES, "Show glitches", ToggleShowGlitches, [] { return g_engine.GetShowGlitches(); }},
    {SPECIAL, IDM_NEWTON_RAPHSON_ZOOMING, "Newton-Raphson zooming\tCtrl+D", ToggleNewtonMode, While(g_newtonDialog)},

    {BAR_END, IDM_ABOUT, "?", ShowAbout},
    {NOWHERE, IDM_ADD_REFERENCE_OFF, "", ClearReferenceModes},
};
// clang-format on

QAction* AddCommand(QWidget& menu, const MenuRow& row) {
    QAction* action = menu.addAction(row.caption);
    action->setData(static_cast<int>(row.command));
    QObject::connect(action, &QAction::triggered, [command = row.command] { SendCommand(command); });
    return action;
}

void Fill(QMenu& menu, Place place) {
    for (const MenuRow& row : MENU) {
        if (row.place != place) continue;
        if (row.submenu != NOWHERE) {
            Fill(*menu.addMenu(row.caption), row.submenu);
        } else if (row.command == NO_COMMAND) {
            menu.addSeparator();
        } else if (QAction* action = AddCommand(menu, row); row.isChecked) {
            action->setCheckable(true);
            QObject::connect(&menu, &QMenu::aboutToShow, [action, &row] { action->setChecked(row.isChecked()); });
        }
    }
}

// A menu bar that takes its separator for one sets what follows at its right end. Those titles stay in the bar, where
// the keyboard walks to them as to the others. In a bar too narrow for all its titles in a row it would wrap them onto
// a second one, which takes the picture's room; there they follow the others instead.
class RightEndStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DrawMenuBarSeparator) return widget && widget->width() >= m_titlesWidth;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

    // What the titles take in a row, measured while nothing stands apart.
    void Measure(const QMenuBar& bar) { m_titlesWidth = bar.sizeHint().width(); }

private:
    int m_titlesWidth = std::numeric_limits<int>::max();
};

}  // namespace

MenuBar::MenuBar() {
    setNativeMenuBar(false);
    Fill(*addMenu("&File"), FILE_MENU);
    Fill(*addMenu("&Actions"), ACTIONS);
    Fill(*addMenu("&Special"), SPECIAL);
    addSeparator();
    for (const MenuRow& row : MENU) {
        if (row.place == BAR_END) AddCommand(*this, row);
    }
    auto* style = new RightEndStyle;
    style->setParent(this);
    setStyle(style);
    style->Measure(*this);
}

void MenuBar::SetKeyboardHome(QWidget& home) {
    m_home = &home;
}

bool MenuBar::MenuShown() const {
    const QAction* title = activeAction();
    return title && title->menu() && title->menu()->isVisible();
}

bool MenuBar::MenusOpen() const {
    return m_openOnBareTitle || MenuShown();
}

void MenuBar::EndWalk() {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QMenuBar::keyPressEvent(&escape);
    FollowWalk(false);
}

// Whether its menus are open the bar shows only by the menu that it shows, which a title without a menu lacks. So the
// walk is followed after every key and pointer event that may move it.
bool MenuBar::event(QEvent* event) {
    const bool menusWereOpen = MenusOpen();
    const bool handled = QMenuBar::event(event);
    switch (event->type()) {
        case QEvent::KeyPress:
            m_altAlone = static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Alt;
            FollowWalk(menusWereOpen);
            break;
        case QEvent::MouseButtonPress: m_altAlone = false; [[fallthrough]];
        case QEvent::MouseMove:
        case QEvent::Leave: FollowWalk(menusWereOpen); break;
        // A release on a title without a menu does what it does and closes the menus.
        case QEvent::MouseButtonRelease: FollowWalk(false); break;
        default: break;
    }
    return handled;
}

// Alt, pressed and released alone, leaves the menus. On a title without a menu the bar would only stop walking with the
// keyboard, or start, and leave the title lit in the state of open menus that takes every key. The release is looked
// for here, where the bar watches the keys of the whole program for Alt: the keyboard may be the picture's by then.
bool MenuBar::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = QMenuBar::eventFilter(watched, event);
    const bool altTapped = event->type() == QEvent::KeyRelease &&
                           static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Alt &&
                           std::exchange(m_altAlone, false);
    if (altTapped && m_openOnBareTitle) EndWalk();
    return handled;
}

void MenuBar::FollowWalk(bool menusWereOpen) {
    const QAction* title = activeAction();
    m_openOnBareTitle = menusWereOpen && title && !title->menu();
    if (m_openOnBareTitle) {
        if (!hasFocus()) {
            m_tookKeyboard = true;
            setFocus(Qt::MenuBarFocusReason);
        }
        return;
    }
    // A menu holds the keyboard again, as it did before the bar took it; or the walk has ended, perhaps while another
    // window had the keyboard, so that the bar would get it back when that window closes.
    const bool menuShown = MenuShown();
    const bool giveBack = title ? menuShown && m_tookKeyboard : true;
    if (menuShown || !title) m_tookKeyboard = false;
    if (giveBack && window()->focusWidget() == this && m_home) m_home->setFocus(Qt::MenuBarFocusReason);
}

// Down opens a title's menu; on a title without one it does what the title does, as Return does.
void MenuBar::keyPressEvent(QKeyEvent* event) {
    const QAction* title = activeAction();
    if (event->key() == Qt::Key_Down && title && !title->menu()) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, event->modifiers());
        QMenuBar::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    QMenuBar::keyPressEvent(event);
}

// The keyboard went elsewhere, to a click, Tab or another window: the menus close, as an open one would. A menu that
// opens takes the keyboard in the walk, and so does the picture when the bar gives it back. Another window ends the
// walk of the titles alone too; the keyboard that this window gets back then is the picture's.
void MenuBar::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (m_openOnBareTitle && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason) EndWalk();
    QMenuBar::focusOutEvent(event);
    if (reason == Qt::ActiveWindowFocusReason) FollowWalk(false);
}

void RunCommand(Command command) {
    for (const MenuRow& row : MENU) {
        if (row.command == command && row.run) row.run();
    }
}

Command CommandForKey(QKeyCombination key) {
    const QString ending = '\t' + QKeySequence(key).toString();
    for (const MenuRow& row : MENU) {
        if (QString(row.caption).endsWith(ending)) return row.command;
    }
    return NO_COMMAND;
}
