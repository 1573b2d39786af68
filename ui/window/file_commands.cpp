/*
 * Carries out the commands that open and save locations, maps and Jpegs. The remembered file name
 * changes only after a successful open or save, and it is what Save writes to and what the file
 * dialogs suggest. A Jpeg wider than the image takes two stages: RenderForJpeg notes the present
 * size and starts the render, and SavePendingJpeg later asks for the name, saves, and returns to
 * the old size.
 */
#include "ui/window/file_commands.h"

#include <QFileInfo>

#include "engine/fractal_engine.h"
#include "ui/colors/set_colors.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/dialogs/size_dialog.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/messages.h"
#include "ui/window/rendering.h"

std::filesystem::path g_fileName;
bool g_pendingJpeg = false;

namespace {

constexpr int DEFAULT_JPEG_QUALITY = 99;

// The size to return to; it has a meaning while a Jpeg is pending and until SavePendingJpeg has
// used it.
QSize g_sizeBeforeJpeg;
int g_pendingJpegQuality = DEFAULT_JPEG_QUALITY;

bool Reported(bool saved) {
    if (!saved) ShowError(g_mainWindow, "File could not be saved");
    return saved;
}

bool SaveParameters(const std::filesystem::path& path) {
    const bool saved = g_engine.SaveParameterFile(path);
    if (!saved) ShowError(g_mainWindow, "Could not save parameters");
    return saved;
}

std::filesystem::path MapFileBeside(std::filesystem::path file) {
    // The path is taken by value, so the caller's stays unchanged. An empty one stays empty
    // instead of becoming a bare ".zvb".
    return file.empty() ? file : file.replace_extension(".zvb");
}

std::optional<std::filesystem::path> AskJpegName() {
    return FileNameDialog(g_mainWindow, FileAccess::Save, "Save as Jpeg", JPEG_FILTER);
}

// A frame of a zoom-out sequence is a picture and a map, which should stay alike.
void OfferToReplaceMap(const std::filesystem::path& map) {
    if (!QFileInfo(map).exists()) return;
    if (AskYesNo(g_mainWindow, "Found a map file (.zvb) with the same name, do you want to replace it?")) {
        Reported(g_engine.SaveMapFile(map));
    }
}

void RenderForJpeg() {
    // A second request during a pending one keeps the first size: from 640 wide, asking for 4000
    // and then 8000 still returns to 640.
    if (!g_pendingJpeg) g_sizeBeforeJpeg = ImageSize();
    g_pendingJpeg = true;
    // Copied because ChooseJpegSize resets the dialog's quality the next time it is called.
    g_pendingJpegQuality = g_sizeDlgQuality;
    EndAutomaticZooming();
    Render({g_sizeDlgWidth, g_sizeDlgHeight});
}

}  // namespace

void SetFileName(const std::filesystem::path& path) {
    g_fileName = path;
    SetTitleDetail(path);
}

void OpenLocation() {
    const auto path =
        FileNameDialog(g_mainWindow, FileAccess::Open, "Open Location Parameters", PARAMETER_FILTER, g_fileName);
    if (!path) return;
    // A file that is refused must not become the one that Save overwrites.
    if (!g_engine.OpenParameterFile(*path)) {
        ShowError(g_mainWindow, "Invalid parameter file");
        return;
    }
    SetFileName(*path);
    // The file has been loaded into the engine, so the colors dialog is told to refresh before the
    // view is.
    SendMessageTo(g_colorsDialog, {WM_COLORS_REFRESH});
    Refresh();
}

void SaveLocation() {
    if (g_fileName.empty()) {
        SaveLocationAs();
    } else {
        SaveParameters(g_fileName);
    }
}

void SaveLocationAs() {
    const auto path =
        FileNameDialog(g_mainWindow, FileAccess::Save, "Save Location Parameters", PARAMETER_FILTER, g_fileName);
    // The name is adopted only once the file has been written, so a failed save leaves the old
    // name in place.
    if (path && SaveParameters(*path)) SetFileName(*path);
}

void SaveMap() {
    const auto path = FileNameDialog(g_mainWindow, FileAccess::Save, "Save Map", MAP_FILTER, MapFileBeside(g_fileName));
    if (path) Reported(g_engine.SaveMapFile(*path));
}

bool ChooseJpegSize() {
    // The size dialog starts from the present image, not from the last choice.
    g_sizeDlgWidth = g_engine.GetWidth();
    g_sizeDlgHeight = g_engine.GetHeight();
    g_sizeDlgQuality = DEFAULT_JPEG_QUALITY;
    return SizeDlgProc(g_mainWindow, SizeMode::Jpeg);
}

void SaveAsJpeg() {
    if (!ChooseJpegSize()) return;
    // Only a greater width needs a new render; otherwise SaveJpeg gets the chosen size and works
    // from the present image.
    if (g_sizeDlgWidth > g_engine.GetWidth()) {
        RenderForJpeg();
    } else if (const auto path = AskJpegName()) {
        // The map beside a picture that could not be saved would no longer match the older picture.
        if (Reported(g_engine.SaveJpeg(*path, g_sizeDlgQuality, g_sizeDlgWidth, g_sizeDlgHeight))) {
            OfferToReplaceMap(MapFileBeside(*path));
        }
    }
}

// Until it is saved the large image stays, since it may have taken hours.
void SavePendingJpeg() {
    // Cleared whatever happens next. After Cancel or a failed save the large image is simply the
    // present one, and a later request notes its size as the one to return to.
    g_pendingJpeg = false;
    const auto path = AskJpegName();
    if (!path || !Reported(g_engine.SaveJpeg(*path, g_pendingJpegQuality))) return;
    ResetInteraction();
    Render(g_sizeBeforeJpeg);
}
