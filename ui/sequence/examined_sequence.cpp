/*
 * Keeps the list of frame files and the view that the loaded frame had, and moves frames between
 * disk and the engine. Load records the view once frame and location are in place. The later
 * checks compare it with the current view, so that a frame is repaired or saved only while the
 * engine still shows it. Repairs also need a known zoom size, because each frame's zoom is
 * calculated from it.
 */
#include "ui/sequence/examined_sequence.h"

#include "ui/sequence/frame_zooms.h"
#include "ui/window/click_modes.h"

namespace {

using Refusal = ExaminedSequence::Refusal;

// For show, in place of the "0.0" in the name of a last frame.
constexpr char LAST_FRAME_ZOOM[] = "0.09";

constexpr char NOT_ON_SHOW[] = "The view is not that of the frame. \"Cancel changes\" reads the frame again.";

std::string CannotOpen(const std::filesystem::path& file) {
    return "Could not open file " + file.filename().string();
}

}  // namespace

Refusal ExaminedSequence::Open(const std::filesystem::path& parameterFile) {
    m_parameterFile = parameterFile;
    m_frameFiles = ListFrames(parameterFile.parent_path());
    if (m_frameFiles.empty()) return "Could not browse zvb files";
    if (!g_engine.OpenParameterFile(parameterFile)) return CannotOpen(parameterFile);
    m_deepestZoom = g_engine.GetZoomText();
    // May stay empty. The frames can then be browsed but not repaired.
    m_zoomSize = WholeZoomSize(m_frameFiles, m_deepestZoom);
    return {};
}

std::string ExaminedSequence::ZoomOf(const FrameFile& frame) const {
    // Counted in steps from the last file: number 7 is 5 steps out when the last is number 2.
    if (m_zoomSize) return FrameZoom(m_deepestZoom, *m_zoomSize, frame.number - m_frameFiles.back().number);
    return frame.EndsSequence() ? LAST_FRAME_ZOOM : frame.zoomText;
}

Refusal ExaminedSequence::Load(int index, Loading loading) {
    const FrameFile& frame = m_frameFiles[index];
    // Only the next frame out shows the present one in its middle. Decided before m_index and
    // m_view change, since it depends on both.
    const bool paste = loading == Loading::ReuseCenter && m_zoomSize && IsFinishedOnShow() &&
                       frame.number == m_frameFiles[m_index].number + 1;
    const int width = g_engine.GetWidth();
    const int height = g_engine.GetHeight();
    m_index = index;
    // If loading fails after this, no frame counts as being on show.
    m_view.reset();
    g_frameModified = false;

    if (!g_engine.OpenMapFile(frame.path, paste, 1.0 / m_zoomSize.value_or(1))) return CannotOpen(frame.path);
    // A frame of another size has no place for the present one.
    if (paste && (width != g_engine.GetWidth() || height != g_engine.GetHeight())) return Load(index, Loading::Plain);
    if (auto refusal = ReadLocation()) return refusal;
    m_view = FrameView::Current();
    // Pasted pixels aren't in the file yet, so the frame counts as changed.
    g_frameModified = paste;
    return {};
}

Refusal ExaminedSequence::ReadLocation() const {
    if (!PlaceFrame(m_parameterFile, ZoomOf(m_frameFiles[m_index]))) return CannotOpen(m_parameterFile);
    return {};
}

Refusal ExaminedSequence::Save() {
    if (!g_frameModified) return {};
    if (m_view != FrameView::Current()) return std::string("The changes cannot be saved. ") + NOT_ON_SHOW;
    if (!IsFinishedOnShow()) {
        return "The frame cannot be saved while pixels are missing. Let the render finish, or add a reference.";
    }

    const FrameFile& frame = m_frameFiles[m_index];
    g_engine.ApplyColors();
    // A JPEG is rewritten only where there was one. If either write fails, the frame stays marked
    // as changed.
    const bool saved = g_engine.SaveMapFile(frame.path) &&
                       (!FileExists(frame.JpegPath()) || g_engine.SaveJpeg(frame.JpegPath(), FRAME_JPEG_QUALITY));
    if (!saved) return "File could not be saved";
    g_frameModified = false;
    return {};
}

bool ExaminedSequence::IsOnShow() const {
    if (!m_view) return false;
    FrameView view = FrameView::Current();
    // Iterations are left out of the comparison, so a new limit may be rendered for the same
    // frame. Saving compares them too.
    view.iterations = m_view->iterations;
    return view == *m_view;
}

bool ExaminedSequence::IsFinishedOnShow() const {
    return m_view == FrameView::Current() && IsImageComplete();
}

Refusal ExaminedSequence::CheckRepairable() const {
    if (!m_zoomSize) return std::string(UNKNOWN_ZOOMS) + " The frames cannot be repaired.";
    if (!IsOnShow()) return NOT_ON_SHOW;
    return {};
}

void ExaminedSequence::AcceptIterations() {
    if (m_view) m_view->iterations = g_engine.GetIterations();
}
