#include "ui/sequence/sequence_commands.h"

#include <utility>

#include "engine/fractal_engine.h"
#include "ui/colors/set_colors.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/dialogs/size_dialog.h"
#include "ui/image_match/image_match.h"
#include "ui/sequence/examine_dialog.h"
#include "ui/sequence/recording.h"
#include "ui/sequence/resume_point.h"
#include "ui/sequence/sequence_folder.h"
#include "ui/skew/view_stretch.h"
#include "ui/window/file_commands.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/messages.h"
#include "ui/window/rendering.h"
#include "ui/window/zooming.h"

namespace {

constexpr int ADVISED_MAX_WIDTH = 3840;

// Ends all that would change the view or the image by itself.
void TakeOverView() {
    EndAutomaticZooming();
    g_imageMatch = false;
    g_pendingJpeg = false;
}

std::optional<std::filesystem::path> AskForLocation() {
    return FileNameDialog(g_mainWindow, FileAccess::Open, "Open location", PARAMETER_FILTER);
}

bool AskForJpegs() {
    return AskYesNo(g_mainWindow, "Do you want to store jpeg images?");
}

// ---- Storing

bool ConfirmZoomSize() {
    return g_zoomSize == 2 || AskOkCancel(g_mainWindow,
                                          "The Zoom size is not 2, do you want to proceed?\n\n"
                                          "To preserve quality the lowest Zoom size is recommended.");
}

std::optional<QSize> ChooseFrameSize() {
    if (!ChooseJpegSize()) return std::nullopt;
    while (g_sizeDlgWidth > ADVISED_MAX_WIDTH) {
        const Answer answer =
            AskYesNoCancel(g_mainWindow, "Width can not be bigger than 3840, do you want to proceed anyway?", "Error",
                           MessageIcon::Error);
        if (answer == Answer::Yes) break;
        if (answer == Answer::Cancel || !SizeDlgProc(g_mainWindow, SizeMode::Jpeg)) return std::nullopt;
    }
    return QSize(g_sizeDlgWidth, g_sizeDlgHeight);
}

// A parameter file cuts the zoom to a few digits and states the ratio for the image's shape. A sequence starts from
// just what the file gives back, so that the pixels computed in a resume or a repair fit those computed now.
void TakeViewAsStored(QSize frameSize) {
    SetViewStretchPercent(ViewStretchPercent(), frameSize.width(), frameSize.height());
    g_engine.SetPosition(g_engine.GetCenterRe(), g_engine.GetCenterIm(), g_engine.GetZoomText());
}

// ---- Resuming

void Resume(const std::filesystem::path& folder, FolderLock lock, const ResumePoint& point) {
    // Until its first frame is stored, a folder doesn't show whether pictures were wanted.
    const bool withJpegs = FileExists(folder / "*_*.jpg") || (point.frameNumber == 1 && AskForJpegs());
    RemoveStrayJpegs(folder, point.frameNumber);

    g_zoomSize = point.zoomSize;
    WatchNewRender();
    if (point.fromRecoveryMap) {
        const QPoint center = CenterOf(ImageSize());
        g_engine.AddReference(center.x(), center.y(), /*setMainReference=*/false, /*noMarking=*/true);
    } else {
        RenderNextFrame(g_zoomSize);
    }
    BeginSequence(folder, std::move(lock), point.frameNumber, withJpegs);
}

}  // namespace

void StoreZoomOutImages() {
    if (!ConfirmZoomSize() || !CloseExaminer()) return;
    TakeOverView();
    SaveLocationAs();
    const auto size = ChooseFrameSize();
    if (!size) return;
    const auto folder = BrowseForFolder(g_mainWindow, g_fileName.parent_path());
    if (!folder) return;
    auto lock = ClaimSequenceFolder(*folder);
    if (!lock) return;
    const bool withJpegs = AskForJpegs();

    ResetInteraction();
    TakeViewAsStored(*size);
    Render(*size);
    BeginSequence(*folder, std::move(*lock), FirstFreeFrameNumber(*folder), withJpegs);
}

void ResumeZoomSequence() {
    const auto path = AskForLocation();
    if (!path || !CloseExaminer()) return;
    auto lock = ClaimSequenceFolder(path->parent_path());
    if (!lock) return;
    if (!g_engine.OpenParameterFile(*path)) return ShowError(g_mainWindow, "Could not open file");
    TakeOverView();
    StopRendering();
    SetFileName(*path);

    const auto point = OpenResumePoint(*path);
    SendMessageTo(g_colorsDialog, {WM_COLORS_REFRESH});
    if (const auto* refusal = std::get_if<std::string>(&point)) {
        // The location is open all the same, and the picture has to show it.
        Refresh();
        ShowError(g_mainWindow, *refusal);
    } else {
        Resume(path->parent_path(), std::move(*lock), std::get<ResumePoint>(point));
    }
}

void ExamineZoomSequence() {
    const auto path = AskForLocation();
    if (!path) return;
    if (g_examineDialog && *path == g_examinePath) return g_examineDialog->activateWindow();
    if (!CloseExaminer()) return;
    TakeOverView();
    g_examinePath = *path;
    ExamineSequenceDlgProc(g_mainWindow);
}

bool IsViewOfSequence() {
    return g_sequenceFrame != 0 || g_examineDialog;
}
