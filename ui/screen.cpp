/*
 * Grabs pixels through Qt, but asks the X server itself about the compositor and the mouse
 * buttons, over the connection that Qt already has. Each question waits for its reply, and a
 * missing connection or reply counts as no.
 */
#include "ui/screen.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// XCB leaves its replies to the caller, who must release them with free. A null reply is fine
// here.
template <class Reply>
auto Owned(Reply* reply) {
    return std::unique_ptr<Reply, decltype(&std::free)>(reply, &std::free);
}

// Null on any other platform.
xcb_connection_t* X11Server() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A null name stands for the DISPLAY variable, so ":0.1" gives 1. The host is allocated only on
// success.
int ScreenNumber() {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen)) std::free(host);
    return screen;
}

}  // namespace

QImage GrabScreen(const QRect& area) {
    QScreen* screen = QGuiApplication::screenAt(area.center());
    const qreal scale = screen ? screen->devicePixelRatio() : 1;
    // In device pixels: 200 x 100 at scale 2 makes 400 x 200. The ratio set next lets the painter
    // go on in logical units.
    QImage image(area.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    if (!screen) return image;

    const QRect visible = area & screen->geometry();
    // grabWindow counts from the screen's corner, the painter from the area's. An area that starts
    // 50 to the left of the only screen gets its pixels drawn at x = 50.
    const QPoint onScreen = visible.topLeft() - screen->geometry().topLeft();
    const QPixmap pixels = screen->grabWindow(0, onScreen.x(), onScreen.y(), visible.width(), visible.height());
    QPainter(&image).drawPixmap(visible.translated(-area.topLeft()), pixels);
    return image;
}

// A compositor makes itself known by owning a selection named after the screen.
bool HasCompositor() {
    xcb_connection_t* server = X11Server();
    if (!server) return false;

    const std::string name = "_NET_WM_CM_S" + std::to_string(ScreenNumber());
    const auto selection =
        Owned(xcb_intern_atom_reply(server, xcb_intern_atom(server, false, name.size(), name.data()), nullptr));
    if (!selection) return false;
    const auto owner =
        Owned(xcb_get_selection_owner_reply(server, xcb_get_selection_owner(server, selection->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

// Qt knows only of the buttons pressed inside the program's own windows.
bool IsPointerButtonDown() {
    xcb_connection_t* server = X11Server();
    if (!server) return false;

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(server)).data->root;
    const auto pointer = Owned(xcb_query_pointer_reply(server, xcb_query_pointer(server, root), nullptr));
    // Buttons 4 and 5 are the wheel, so they don't count.
    return pointer && (pointer->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) != 0;
}
