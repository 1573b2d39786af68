#include "ui/window/recovery.h"

#include <QFileInfo>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/fractal_engine.h"
#include "platform/settings.h"
#include "ui/colors/set_colors.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/qt_conversions.h"
#include "ui/window/main_window.h"
#include "ui/window/messages.h"
#include "ui/window/rendering.h"

std::filesystem::path g_recoveryPath;

namespace {

constexpr int MAX_INSTANCES = 64;

// "zuvrak.rec", "zuvrak-2.rec" and so on.
std::filesystem::path Numbered(std::filesystem::path file, int number) {
    if (number == 1) return file;
    return file.replace_filename(file.stem().native() + "-" + std::to_string(number) + file.extension().native());
}

std::unique_ptr<QLockFile> TryLock(const std::filesystem::path& file) {
    auto lock = std::make_unique<QLockFile>(PathToQString(file) + ".lock");
    lock->setStaleLockTime(0);  // a lock ends with its process, however many days that runs
    return lock->tryLock() ? std::move(lock) : nullptr;
}

// The next render's recovery file would take the place of a refused one, which the user may yet want to mend. So it
// goes aside, as a parameter file that no later start takes for its own: "zuvrak-refused.zvr", then numbered.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& refused) {
    const std::filesystem::path name = refused.parent_path() / (refused.stem().native() + "-refused.zvr");
    for (int number = 1; number <= MAX_INSTANCES; ++number) {
        const std::filesystem::path aside = Numbered(name, number);
        std::error_code error;
        if (exists(symlink_status(aside, error))) continue;
        std::filesystem::rename(refused, aside, error);
        if (error) return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path RecoveryPathFor(const std::filesystem::path& program) {
    const std::filesystem::path folder = program.parent_path();
    return (QFileInfo(folder).isWritable() ? folder : UserStateFolder()) / program.filename().replace_extension(".rec");
}

std::unique_ptr<QLockFile> ClaimRecoveryFile(const std::filesystem::path& usual) {
    for (const bool leftBehind : {true, false}) {
        for (int number = 1; number <= MAX_INSTANCES; ++number) {
            g_recoveryPath = Numbered(usual, number);
            if (leftBehind && !QFileInfo(g_recoveryPath).exists()) continue;
            if (auto lock = TryLock(g_recoveryPath)) return lock;
        }
    }
    // On a full disk no lock can be made, but the file may still be read.
    g_recoveryPath = usual;
    return nullptr;
}

void OfferRecovery() {
    constexpr std::string_view NOT_CLOSED = "Orvenzo was not closed properly last session.";
    const QFileInfo file(g_recoveryPath);
    if (!file.exists()) return;
    // The file that can't be read is the only trace of the lost view, which the next render or the end would remove.
    if (!file.isReadable()) {
        const auto aside = SetAside(g_recoveryPath);
        ShowError(g_mainWindow, std::string(NOT_CLOSED) + " Its recovery file can't be read.\n" +
                                    (aside ? "It has been kept as " + aside->string()
                                           : "It stays as " + std::exchange(g_recoveryPath, {}).string()));
        return;
    }
    if (!AskYesNo(g_mainWindow, std::string(NOT_CLOSED) + " Do you want to recover your last location?")) return;
    // A file that is refused leaves the view as it is.
    if (!g_engine.OpenParameterFile(g_recoveryPath)) {
        const auto aside = SetAside(g_recoveryPath);
        ShowError(g_mainWindow, "Invalid parameter file" + (aside ? "\nIt has been kept as " + aside->string() : ""));
    }
    SendMessageTo(g_colorsDialog, {WM_COLORS_REFRESH});
    Refresh();
}

void WriteRecoveryFile() {
    // The user hasn't asked for this file, and isn't bothered when it fails.
    if (!g_recoveryPath.empty()) std::ignore = g_engine.SaveParameterFile(g_recoveryPath);
}

void DeleteRecoveryFile() {
    std::error_code ignored;
    std::filesystem::remove(g_recoveryPath, ignored);
}
