/*
 * Places the crosshair dialog beside the main window and moves it when they collide. ShowCrosshair
 * must come first, since it sets the dialog pointer that KeepCrosshairAside uses.
 */
#include "ui/window/crosshair.h"

#include <QDialog>
#include <QScreen>

#include "ui/dialogs/crosshair_dialog.h"
#include "ui/window/main_window.h"

namespace {

QDialog* g_crosshairDialog = nullptr;
bool g_inCorner = false;

void PlaceCrosshair() {
    constexpr int GAP = 3;
    // With the window at x = 200 and a dialog 150 wide, this is 47.
    const QPoint beside = g_mainWindow->pos() - QPoint(g_crosshairDialog->frameSize().width() + GAP, 0);
    g_inCorner = beside.x() < g_mainWindow->screen()->availableGeometry().left();
    g_crosshairDialog->move(g_inCorner ? g_mainWindow->centralWidget()->mapToGlobal(QPoint(0, 0)) : beside);
}

}  // namespace

void ShowCrosshair() {
    g_crosshairDialog = CrosshairDlgProc(g_mainWindow);
    PlaceCrosshair();
    g_crosshairDialog->show();
}

void KeepCrosshairAside() {
    // From the corner it is placed anew each time, as there may be room again.
    if (g_inCorner || g_crosshairDialog->geometry().intersects(g_mainWindow->geometry())) PlaceCrosshair();
}
