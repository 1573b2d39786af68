#include <QApplication>

#include "platform/files.h"
#include "platform/memory.h"
#include "platform/picture.h"
#include "ui/window/main_window.h"
#include "ui/window/recovery.h"

namespace {

// The program moves the pointer and reads the screen, which Wayland allows only by way of XWayland.
void ChooseX11() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty() || chosen.startsWith("wayland")) qputenv("QT_QPA_PLATFORM", "xcb");
}

int WinMain(int argc, char** argv) {
    BoundAllocatorArenas();
    LetWritesFailPastTheSizeLimit();
    LetPicturesLimitTheirDecoders();
    const auto recoveryLock = ClaimRecoveryFile(RecoveryPathFor(ProgramPath()));

    ChooseX11();
    QApplication::setApplicationName("ZUVRAK");
    const QApplication application(argc, argv);
    const MainWindow window;
    QApplication::exec();

    DeleteRecoveryFile();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return WinMain(argc, argv);
}
