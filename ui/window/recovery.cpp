#include "ui/window/recovery.h"

#include <QFileInfo>
#include <tuple>

#include "engine/fractal_engine.h"
#include "platform/settings.h"
#include "ui/colors/set_colors.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/window/main_window.h"
#include "ui/window/messages.h"
#include "ui/window/rendering.h"

std::filesystem::path g_recoveryPath;

std::filesystem::path RecoveryPathFor(const std::filesystem::path& program) {
    const std::filesystem::path folder = program.parent_path();
    return (QFileInfo(folder).isWritable() ? folder : UserStateFolder()) / program.filename().replace_extension(".rec");
}

void OfferRecovery() {
    if (!QFileInfo(g_recoveryPath).isReadable()) return;
    if (!AskYesNo(g_mainWindow,
                  "Orvenzo was not closed properly last session. Do you want to recover your last location?")) {
        return;
    }
    // A file that is refused leaves the view as it is.
    std::ignore = g_engine.OpenParameterFile(g_recoveryPath);
    SendMessageTo(g_colorsDialog, {WM_COLORS_REFRESH});
    Refresh();
}

void WriteRecoveryFile() {
    // The user hasn't asked for this file, and isn't bothered when it fails.
    std::ignore = g_engine.SaveParameterFile(g_recoveryPath);
}

void DeleteRecoveryFile() {
    std::error_code ignored;
    std::filesystem::remove(g_recoveryPath, ignored);
}
