#include "ui/sequence/resume_point.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <span>
#include <vector>

#include "ui/sequence/frame_view.h"
#include "ui/sequence/frame_zooms.h"
#include "ui/sequence/sequence_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr char CANNOT_OPEN[] = "Could not open file";

// Glitch passes change some of the pixels that a frame has taken over from the one before.
constexpr double MAX_CHANGED_SHARE = 0.1;

std::vector<int> IterationCounts() {
    std::vector<int> counts;
    for (int x = 0; x < g_engine.GetWidth(); ++x) {
        for (int y = 0; y < g_engine.GetHeight(); ++y) {
            counts.push_back(std::min(g_engine.GetIterationAt(x, y), g_engine.GetIterations()));
        }
    }
    return counts;
}

double CountUnlike(std::span<const int> a, std::span<const int> b) {
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0, std::plus(), std::not_equal_to());
}

// The places where the count changes from one pixel to the next.
double CountEdges(std::span<const int> counts) {
    return CountUnlike(counts.subspan(1), counts);
}

// A recovery map doesn't say which frame it is, and with a single frame stored the zoom size is a guess. The right map
// began with the last frame shrunk into its middle, so pasting that there once more changes next to nothing.
// That is measured by the frame's edges, since its flat parts look the same at any zoom. A frame without edges can't
// tell the right map from a wrong one, so its frame is rendered again.
bool ContinuesFrame(const fs::path& recoveryMap, const FrameFile& frame, int zoomSize) {
    if (!g_engine.OpenMapFile(frame.path)) return false;
    const int width = g_engine.GetWidth();
    const int height = g_engine.GetHeight();
    const double edges = CountEdges(IterationCounts()) / zoomSize / zoomSize;
    if (!g_engine.OpenMapFile(recoveryMap, /*pasteOld=*/true, 1.0 / zoomSize)) return false;
    if (g_engine.GetWidth() != width || g_engine.GetHeight() != height) return false;
    const std::vector<int> pasted = IterationCounts();

    if (!g_engine.OpenMapFile(recoveryMap)) return false;
    const std::vector<int> own = IterationCounts();
    return own.size() == pasted.size() && CountUnlike(own, pasted) < MAX_CHANGED_SHARE * edges;
}

// The map's key colours and IterDiv are those that the sequence was last coloured with. But a map cuts IterDiv to a
// whole number, and the parameter file has all of it.
bool PlaceFrameInItsColors(const fs::path& parameterFile, const std::string& zoom) {
    const std::vector<ColorBGR> keyColors(g_engine.KeyColors().begin(), g_engine.KeyColors().end());
    const double iterDiv = g_engine.GetIterDiv();
    if (!PlaceFrame(parameterFile, zoom)) return false;
    g_engine.ReplaceKeyColors(keyColors);
    if (std::max(std::trunc(g_engine.GetIterDiv()), 1.0) != iterDiv) g_engine.SetIterDiv(iterDiv);
    g_engine.ApplyColors();
    return true;
}

}  // namespace

std::variant<ResumePoint, std::string> OpenResumePoint(const fs::path& parameterFile) {
    const std::string deepestZoom = g_engine.GetZoomText();
    const fs::path recoveryMap = RecoveryMapPath(parameterFile.parent_path());
    const std::vector<FrameFile> frames = ListFrames(parameterFile.parent_path());
    if (frames.empty()) {
        // The first frame has the file's iterations. A map with others is left from another frame or location.
        const int iterations = g_engine.GetIterations();
        if (!g_engine.OpenMapFile(recoveryMap) || g_engine.GetIterations() != iterations) {
            if (!g_engine.OpenParameterFile(parameterFile)) return CANNOT_OPEN;
            return "Could not browse zvb files";
        }
        if (!PlaceFrameInItsColors(parameterFile, deepestZoom)) return CANNOT_OPEN;
        return ResumePoint{.fromRecoveryMap = true};
    }

    const FrameFile& last = frames.front();
    const auto zoomSize = WholeZoomSize(frames, deepestZoom);
    if (!zoomSize) return std::string(UNKNOWN_ZOOMS) + " The sequence cannot be resumed.";
    if (last.EndsSequence()) return "The zoom sequence is already complete.";

    const bool recovers = ContinuesFrame(recoveryMap, last, *zoomSize);
    if (!recovers && !g_engine.OpenMapFile(last.path)) return CANNOT_OPEN;
    const int steps = last.number - frames.back().number + (recovers ? 1 : 0);
    if (!PlaceFrameInItsColors(parameterFile, FrameZoom(deepestZoom, *zoomSize, steps))) return CANNOT_OPEN;
    return ResumePoint{last.number + 1, *zoomSize, recovers};
}

void RemoveStrayJpegs(const fs::path& folder, int frameNumber) {
    for (const FrameFile& picture : ListFrames(folder, ".jpg")) {
        if (std::error_code ignored; picture.number == frameNumber) fs::remove(picture.path, ignored);
    }
}
