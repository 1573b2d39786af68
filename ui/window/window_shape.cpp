#include "ui/window/window_shape.h"

#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "engine/fractal_engine.h"
#include "ui/dialogs/size_dialog.h"
#include "ui/screen.h"
#include "ui/sequence/sequence_commands.h"
#include "ui/window/crosshair.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/render_done.h"
#include "ui/window/rendering.h"

bool g_arbitrarySize = false;

namespace {

// X11 doesn't tell when the user has finished resizing. It counts as finished after this pause, with no button held.
constexpr std::chrono::milliseconds RESIZE_PAUSE(100);
constexpr QSize SMALLEST_ROOM(64, 36);
constexpr QSize LARGEST_ROOM(16384, 9216);

// The size of the image area that the engine's ratio stands for.
int g_sizeMoveW = DEFAULT_IMAGE_SIZE.width();
int g_sizeMoveH = DEFAULT_IMAGE_SIZE.height();

QTimer* g_resizeTimer = nullptr;
// The shape last corrected to 16:9. If the window comes straight back to it, the window manager insists on it.
QSize g_correctedRoom;

QSize RoomSize() {
    return g_mainWindow->centralWidget()->size();
}

QSize WideShape(int height) {
    return {height * 16 / 9, height};
}

void ResizeRoom(QSize size) {
    g_mainWindow->resize(g_mainWindow->size() - RoomSize() + size);
}

// A room of another shape than 16:9 gets margins, not a distorted picture.
void LayOutImageArea() {
    const QSize room = RoomSize();
    QSize size = g_arbitrarySize ? room : WideShape(room.height());
    if (size.width() > room.width()) size = {room.width(), room.width() * 9 / 16};
    const QSize margins = room - size;
    g_imageArea->setGeometry({QPoint(margins.width() / 2, margins.height() / 2), size.expandedTo({1, 1})});
}

void KeepWideShape() {
    const QSize room = RoomSize();
    if (room == WideShape(room.height())) {
        g_correctedRoom = {};
    } else if (room != g_correctedRoom && !g_mainWindow->isMaximized() && !g_mainWindow->isFullScreen()) {
        g_correctedRoom = room;
        ResizeRoom(WideShape(room.height()));
    }
}

void RememberAreaSize() {
    g_sizeMoveW = ImageAreaSize().width();
    g_sizeMoveH = ImageAreaSize().height();
}

double RatioHeightOf(QSize size) {
    return FractalEngine::UnstretchedRatioHeight(size.width(), size.height());
}

// A skewed view stays skewed by as much.
void FitViewToShape() {
    const QSize before(g_sizeMoveW, g_sizeMoveH);
    if (g_firstRender || ImageAreaSize() == before) return;
    const double height = g_engine.GetRatioHeight() / RatioHeightOf(before) * RatioHeightOf(ImageAreaSize());
    g_engine.SetRatio(DEFAULT_IMAGE_SIZE.width(), height);
    RememberAreaSize();
    Refresh();
}

void OnResizePause() {
    // The frames of a sequence keep their shape; the view is fitted to the window afterwards.
    if (IsPointerButtonDown() || (g_arbitrarySize && IsViewOfSequence())) return;
    g_resizeTimer->stop();
    KeepCrosshairAside();
    if (g_arbitrarySize) {
        FitViewToShape();
    } else {
        KeepWideShape();
    }
}

}  // namespace

void PlaceMainWindow() {
    g_resizeTimer = new QTimer(g_mainWindow);
    g_resizeTimer->setInterval(RESIZE_PAUSE);
    g_resizeTimer->callOnTimeout(OnResizePause);

    // The menu bar's height as wide as the picture will be: in the narrow window of now, "?" would wrap onto a row of
    // its own.
    const int menuHeight = g_mainWindow->menuWidget()->heightForWidth(DEFAULT_IMAGE_SIZE.width());
    const QSize bars(0, menuHeight + g_mainWindow->statusBar()->sizeHint().height());
    g_mainWindow->setMinimumSize(SMALLEST_ROOM + bars);
    QRect place({}, DEFAULT_IMAGE_SIZE + bars);
    place.moveCenter(g_mainWindow->screen()->availableGeometry().center());
    g_mainWindow->resize(place.size());
    g_mainWindow->move(place.topLeft());
}

void OnRoomResized() {
    LayOutImageArea();
    g_resizeTimer->start();
}

void SetArbitrarySize(bool on) {
    RememberAreaSize();
    g_arbitrarySize = on;
    OnRoomResized();
    if (on) return;

    g_engine.SetRatio(DEFAULT_IMAGE_SIZE.width(), DEFAULT_IMAGE_SIZE.height());
    g_correctedRoom = {};
    KeepWideShape();
    ResetInteraction();
    // An image larger than the window stays so, but not in its old shape.
    Render(WideShape(std::max(g_engine.GetHeight(), ImageAreaSize().height())));
}

void ChooseWindowSize() {
    g_sizeDlgWidth = ImageAreaSize().width();
    g_sizeDlgHeight = ImageAreaSize().height();
    if (!SizeDlgProc(g_mainWindow, g_arbitrarySize ? SizeMode::ArbitraryWindow : SizeMode::Window)) return;

    const int height = std::min(g_sizeDlgHeight, LARGEST_ROOM.height());
    const QSize size = (g_arbitrarySize ? QSize(g_sizeDlgWidth, height) : WideShape(height)).boundedTo(LARGEST_ROOM);
    g_mainWindow->setWindowState(Qt::WindowNoState);
    const QSize growth = size - RoomSize();
    // About its centre, but with the title bar within reach.
    const QPoint corner = g_mainWindow->pos() - QPoint(growth.width() / 2, growth.height() / 2);
    const QRect screen = g_mainWindow->screen()->availableGeometry();
    g_mainWindow->move(std::max(corner.x(), screen.left()), std::max(corner.y(), screen.top()));
    ResizeRoom(size);
}
