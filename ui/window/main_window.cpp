#include "ui/window/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>

#include "engine/fractal_engine.h"
#include "ui/window/crosshair.h"
#include "ui/window/image_area.h"
#include "ui/window/image_drags.h"
#include "ui/window/keys.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/window/mouse.h"
#include "ui/window/render_done.h"
#include "ui/window/rendering.h"
#include "ui/window/status_bar.h"
#include "ui/window/switches.h"
#include "ui/window/window_shape.h"
#include "ui/window/zoom_animation.h"
#include "ui/window/zooming.h"

MainWindow* g_mainWindow = nullptr;

// Qt wants this outside every namespace. Without it the linker would drop the pictures from the static library.
static void LinkResources() {
    Q_INIT_RESOURCE(resources);
}

namespace {

// What lies between menu and status bar. It shows only beside an image area that can't fill it.
QWidget* MakeRoom() {
    auto* room = new QWidget;
    room->setPalette(QPalette(Qt::black));
    room->setAutoFillBackground(true);
    return room;
}

WindowHandle MainWindowHandle() {
    return {
        .post = [](const Message& message) { PostMessageTo(g_mainWindow, message); },
        .invalidate = [] { g_imageArea->InvalidateImage(); },
        .setTimer = [](int, std::chrono::milliseconds period) { ArmProgressTimer(period); },
    };
}

void StartFirstRender() {
    const int width = DEFAULT_IMAGE_SIZE.width();
    const int height = DEFAULT_IMAGE_SIZE.height();
    g_engine.SetPositionCorners(-2, 2, -2, 2, width, height);
    g_engine.GenerateColors(g_engine.GetNumOfColors(), 1);
    g_engine.ApplyColors();
    WatchNewRender();
    g_engine.StartRender(width, height, g_engine.GetIterations(), MainWindowHandle());
}

bool RouteMessage(const Message& message) {
    switch (message.id) {
        case COMMAND_MESSAGE: RunCommand(static_cast<Command>(message.wParam)); return true;
        case WM_ZOOM_OUT: ZoomOutAt({static_cast<int>(message.wParam), static_cast<int>(message.lParam)}); return true;
        case WM_RENDER_DONE:
            if (!g_panDrag) OnTimerOrRenderDoneGuarded(message);
            return true;
        default: return false;
    }
}

MenuBar& TheMenuBar() {
    return static_cast<MenuBar&>(*g_mainWindow->menuBar());
}

void WatchIfDialog(QObject* child) {
    if (qobject_cast<QDialog*>(child)) child->installEventFilter(g_mainWindow);
}

bool RouteWindowEvent(const QEvent& event) {
    if (const Message* message = MessageOf(event)) return RouteMessage(*message);
    if (event.type() == ActionEvent::TYPE) {
        static_cast<const ActionEvent&>(event).action();
        return true;
    }
    switch (event.type()) {
        // An open menu passes the keys it has no use for to the menu bar, which passes them on to the window.
        case QEvent::KeyPress:
            return !QApplication::activePopupWidget() && !TheMenuBar().MenusOpen() &&
                   OnKeyDown(static_cast<const QKeyEvent&>(event).keyCombination());
        case QEvent::Timer:
            if (!IsProgressTimer(static_cast<const QTimerEvent&>(event).timerId())) return false;
            if (!g_panDrag) OnTimerOrRenderDoneGuarded(std::nullopt);
            return true;
        case QEvent::ChildPolished: WatchIfDialog(static_cast<const QChildEvent&>(event).child()); return false;
        case QEvent::WindowBlocked: OnCaptureLost(); return false;
        case QEvent::Close: QApplication::exit(); return false;
        default: return false;
    }
}

bool RoutePointerEvent(const QSinglePointEvent& event) {
    const QPoint point = event.position().toPoint();
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: OnMousePress(event.button(), point, control); return true;
        case QEvent::MouseMove: OnMouseMove(point); return true;
        case QEvent::MouseButtonRelease: OnMouseRelease(event.button(), point); return true;
        case QEvent::Wheel: OnWheel(static_cast<const QWheelEvent&>(event).angleDelta().y(), point); return true;
        default: return false;
    }
}

bool RouteImageAreaEvent(const QEvent& event) {
    if (event.isSinglePointEvent()) return RoutePointerEvent(static_cast<const QSinglePointEvent&>(event));
    if (event.type() != QEvent::Paint) return false;
    g_imageArea->Paint();
    return true;
}

// A key reaches the dialog itself only when the control with the focus has passed it on. A window that refuses the
// focus, like the crosshair, has no keys of its own should the window manager give it the keyboard all the same.
bool RouteDialogEvent(const QDialog& dialog, const QEvent& event) {
    if (event.type() != QEvent::KeyPress || dialog.isModal()) return false;
    const QKeyCombination key = static_cast<const QKeyEvent&>(event).keyCombination();
    if (dialog.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) return OnKeyDown(key);
    return OnDialogKeyDown(key);
}

// The menu bar has the keyboard while it walks its menus. Open menus keep every key: those that a menu has no use for
// it hands to the bar, which walks to the neighbouring menu with them, Ctrl or not, and so does the bar on a title
// without a menu reached from one. With only a title lit, Esc leaves the menus and no more, lest backing out of a menu
// with Esc, Esc stop a long render; any other key of the window ends the walk and does its work. Either way the
// picture has the focus again.
bool RouteMenuBarEvent(MenuBar& bar, const QEvent& event) {
    if (event.type() != QEvent::KeyPress || QApplication::activePopupWidget() || bar.MenusOpen()) return false;
    const QKeyCombination key = static_cast<const QKeyEvent&>(event).keyCombination();
    if (!IsWindowKey(key)) return false;
    const bool leaving = key.key() == Qt::Key_Escape && bar.activeAction();
    bar.EndWalk();
    return leaving || OnKeyDown(key);
}

}  // namespace

MainWindow::MainWindow() {
    g_mainWindow = this;
    LinkResources();
    QApplication::setWindowIcon(QIcon(":/icon.png"));
    SetTitleDetail({});
    setContextMenuPolicy(Qt::NoContextMenu);

    ReadSwitches();
    setMenuBar(new MenuBar);
    BuildStatusBar(*statusBar());
    setCentralWidget(MakeRoom());
    g_imageArea = new ImageArea(centralWidget());
    TheMenuBar().SetKeyboardHome(*g_imageArea);
    for (QWidget* part : std::initializer_list<QWidget*>{this, centralWidget(), g_imageArea, menuBar()}) {
        part->installEventFilter(this);
    }
    // The picture keeps the focus, so that the menu bar has it to give back after the keyboard has walked the menus.
    g_imageArea->setFocus();

    StartFirstRender();
    PlaceMainWindow();
    show();
    ShowCrosshair();
}

MainWindow::~MainWindow() {
    // The dialogs first: as they end they may still turn to the window.
    while (auto* dialog = findChild<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) delete dialog;
    StopAnimation();
    g_engine.Stop(true);
    KillProgressTimer();
    g_imageArea = nullptr;
    g_mainWindow = nullptr;
}

bool MainWindow::eventFilter(QObject* receiver, QEvent* event) {
    return MainWndProc(receiver, *event);
}

bool MainWndProc(const QObject* receiver, const QEvent& event) {
    if (receiver == g_mainWindow) return RouteWindowEvent(event);
    if (receiver == g_imageArea) return RouteImageAreaEvent(event);
    if (receiver == g_mainWindow->menuBar()) return RouteMenuBarEvent(TheMenuBar(), event);
    if (const auto* dialog = qobject_cast<const QDialog*>(receiver)) return RouteDialogEvent(*dialog, event);
    if (receiver == g_mainWindow->centralWidget() && event.type() == QEvent::Resize) OnRoomResized();
    return false;
}

void SetTitle(const std::string& title) {
    g_mainWindow->setWindowTitle(QString::fromStdString(title));
}

void SetTitleDetail(const std::string& detail) {
    SetTitle(detail.empty() ? "Orvenzo 2" : "Orvenzo 2 - " + detail);
}
