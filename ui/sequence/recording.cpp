#include "ui/sequence/recording.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include "ui/dialogs/message_boxes.h"
#include "ui/sequence/composite_frames.h"
#include "ui/sequence/frame_view.h"
#include "ui/sequence/sequence_folder.h"
#include "ui/sequence/skew_animation.h"
#include "ui/window/glitch_solving.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/rendering.h"
#include "ui/window/zooming.h"

int g_sequenceFrame = 0;

namespace {

constexpr int TICKS_BETWEEN_RECOVERY_MAPS = 60;
constexpr int LEAST_ITERATIONS = 1000;
constexpr int ITERATION_ROOM = 3;  // times the highest count in the frame before

std::filesystem::path g_sequencePath;
FolderLock g_sequenceLock;
bool g_sequenceJpeg = false;
double g_sequenceZoomSize = 2;
FrameView g_sequenceView;  // of the frame being rendered
int g_recoveryTicks = 0;

bool SaveRecoveryMap() {
    g_recoveryTicks = 0;
    return g_engine.SaveMapFile(RecoveryMapPath(g_sequencePath));
}

bool SaveJpeg(const FrameFile& frame) {
    // Only where the frame before is the middle of this one.
    const bool composite = g_sequenceZoomSize > 1 && g_sequenceZoomSize < 2 && g_skewAnimation == SkewAnimation::Off;
    if (composite) return SaveSequenceFrameJpeg(frame.JpegPath(), g_sequenceZoomSize);
    g_previousComposite = {};
    return g_engine.SaveJpeg(frame.JpegPath(), FRAME_JPEG_QUALITY);
}

// The finished map is saved as the recovery map and takes the frame's name last. Whenever the program dies or a save
// fails, the work is kept, no frame lacks its picture, and the recovery map is that of the first frame missing.
bool StoreFrame(const FrameFile& frame) {
    if (!SaveRecoveryMap() || (g_sequenceJpeg && !SaveJpeg(frame))) return false;
    std::error_code error;
    std::filesystem::rename(RecoveryMapPath(g_sequencePath), frame.path, error);
    return !error;
}

void LowerIterations() {
    if (!g_autoIterations) return;
    const int highest = g_engine.GetOuterMaxIteration();
    if (highest < g_engine.GetIterations() / ITERATION_ROOM) {
        g_engine.SetIterations(std::max(ITERATION_ROOM * highest, LEAST_ITERATIONS));
    }
}

// The render clock runs on: it shows the time of the whole sequence.
void WatchNextFrame() {
    ArmProgressTimer();
    StartGlitchSeries();
}

bool RenderNextSkewFrame() {
    if (!StepSkewAnimation()) return false;
    LowerIterations();
    WatchNextFrame();
    g_engine.StartRender(g_engine.GetWidth(), g_engine.GetHeight(), g_engine.GetIterations());
    return true;
}

// False if the sequence ends with this frame.
bool RenderFrameAfter(const FrameFile& frame) {
    if (frame.EndsSequence()) return false;
    if (g_skewAnimation != SkewAnimation::Off) return RenderNextSkewFrame();
    RenderNextFrame(g_sequenceZoomSize);
    return true;
}

// What stands in the lock's way, as the end of a sentence about the lock file.
std::string WhatTheLockFileIs(const FolderLock::Attempt& attempt) {
    switch (attempt.outcome) {
        case FolderLock::Outcome::Folder: return "is a folder, not a file";
        case FolderLock::Outcome::Link: return "is a symbolic link, not a file";
        case FolderLock::Outcome::OtherKind: return "is a pipe, a socket or a device, not a file";
        default: return "can't be opened (" + std::generic_category().message(attempt.error) + ")";
    }
}

std::string Refusal(const std::filesystem::path& folder, const FolderLock::Attempt& attempt) {
    if (attempt.outcome == FolderLock::Outcome::Held) {
        return "Another running program is storing a zoom sequence in this folder.";
    }
    return "This folder can't be locked against other programs: its lock file\n" +
           (folder / FolderLock::FILE_NAME).string() + "\n" + WhatTheLockFileIs(attempt) +
           ".\n\nRemove it, or choose another folder.";
}

std::string NoLocksQuestion(int error) {
    return "The file system of this folder offers no locks (" + std::generic_category().message(error) +
           "). Another running program could store a zoom sequence here at the same time, and the frames of both "
           "would mix.\n\nDo you want to go on without this protection?";
}

void GiveUpUnsaved() {
    ResetInteraction();
    ShowError(g_mainWindow, "File could not be saved");
}

}  // namespace

std::optional<FolderLock> ClaimSequenceFolder(const std::filesystem::path& folder) {
    if (std::error_code ignored; g_sequenceFrame != 0 && std::filesystem::equivalent(folder, g_sequencePath, ignored)) {
        EndSequence();
    }
    auto attempt = FolderLock::Take(folder);
    if (attempt.MayGoAhead()) return std::move(attempt.lock);
    // Only the user knows whether another program might store there meanwhile.
    if (attempt.outcome == FolderLock::Outcome::NoLocks) {
        if (AskYesNo(g_mainWindow, NoLocksQuestion(attempt.error), "No file locks", MessageIcon::Warning)) {
            return FolderLock();
        }
        return std::nullopt;
    }
    ShowError(g_mainWindow, Refusal(folder, attempt));
    return std::nullopt;
}

void BeginSequence(const std::filesystem::path& folder, FolderLock lock, int frameNumber, bool withJpegs) {
    g_sequencePath = folder;
    g_sequenceLock = std::move(lock);
    g_sequenceFrame = frameNumber;
    g_sequenceJpeg = withJpegs;
    g_sequenceZoomSize = g_zoomSize;
    g_sequenceView = FrameView::Current();
    // At once: it replaces that of an earlier run, keeps the frames' size for a resume, and tries the folder. A render
    // that is over already may have failed before it had a map.
    if (g_engine.IsRunning() && !SaveRecoveryMap()) GiveUpUnsaved();
}

void EndSequence() {
    g_sequenceFrame = 0;
    g_sequenceLock = {};
    g_previousComposite = {};
}

void OnSequenceTimer() {
    if (++g_recoveryTicks <= TICKS_BETWEEN_RECOVERY_MAPS) return;
    // A failure is no reason to give up a render: the disk may have room again when the frame is done.
    if (FrameView::Current() == g_sequenceView) std::ignore = SaveRecoveryMap();
}

bool OnSequenceRenderDone(bool finished) {
    // The commands that are meant to end a sequence have done so by now. This was a side effect of another one.
    if (!finished || FrameView::Current() != g_sequenceView) {
        EndSequence();
        ShowInformation(g_mainWindow, "The zoom sequence was interrupted.");
        return false;
    }

    const auto frame = FrameFile::In(g_sequencePath, g_sequenceFrame, g_engine.GetZoomShortText());
    if (!StoreFrame(frame)) {
        GiveUpUnsaved();
        return false;
    }
    if (!RenderFrameAfter(frame)) {
        EndSequence();
        return false;
    }
    ++g_sequenceFrame;
    g_sequenceView = FrameView::Current();
    return true;
}

void RenderNextFrame(double zoomSize) {
    LowerIterations();
    WatchNextFrame();
    const QPoint center = CenterOf(ImageSize());
    // A zoom size of 1 moves the view to the left instead, by one image.
    const int x = zoomSize == 1 ? -center.x() : center.x();
    g_engine.ZoomAt(x, center.y(), 1 / zoomSize, g_engine.GetWidth(), g_engine.GetHeight(), true);
}
