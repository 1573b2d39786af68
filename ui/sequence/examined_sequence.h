#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/sequence/frame_view.h"
#include "ui/sequence/sequence_folder.h"

// A stored sequence, one frame of which is in the engine. Index 0 is the outermost frame.
class ExaminedSequence {
public:
    // Why something was not done, in words for the user; nothing if it was.
    using Refusal = std::optional<std::string>;

    enum class Loading { Plain, ReuseCenter };

    // Lists the frames beside the parameter file and opens that. A refusal leaves the engine as it was.
    Refusal Open(const std::filesystem::path& parameterFile);

    int Index() const { return m_index; }
    int LastIndex() const { return static_cast<int>(m_frameFiles.size()) - 1; }

    // Moves to the index even if its map can't be read. ReuseCenter pastes the present frame into the new one, where it
    // fits, and sets g_frameModified.
    Refusal Load(int index, Loading loading);
    // Gives the engine the parameter file at the frame's zoom, with no reference used yet. Part of every Load.
    Refusal ReadLocation() const;
    // Replaces the frame's map and its picture, if g_frameModified is set.
    Refusal Save();

    // Whether the engine still has the frame's view, at whatever iterations.
    bool IsOnShow() const;
    // Pixels may be computed for a frame only where its zoom is known.
    Refusal CheckRepairable() const;
    // The frame is about to be rendered anew, with the iterations set now.
    void AcceptIterations();

private:
    std::string ZoomOf(const FrameFile& frame) const;
    bool IsFinishedOnShow() const;

    std::filesystem::path m_parameterFile;
    std::vector<FrameFile> m_frameFiles;
    std::string m_deepestZoom;
    std::optional<int> m_zoomSize;
    int m_index = 0;
    std::optional<FrameView> m_view;  // of the frame at the index, if it could be read
};
