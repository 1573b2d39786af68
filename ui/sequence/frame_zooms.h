#pragma once

#include <optional>
#include <span>
#include <string>

#include "ui/sequence/sequence_folder.h"

// A map carries no coordinates. A frame's zoom follows from that of the parameter file and from the frames' names.

// What the user is told where WholeZoomSize finds nothing.
constexpr char UNKNOWN_ZOOMS[] =
    "The frames' names do not show a zoom out from this location by a whole-numbered Zoom size.";

// The zoom size that leads from the deepest zoom to the name of every frame, if a whole number above 1 does. With fewer
// than two frames it is 2. The frames are in the order of ListFrames.
std::optional<int> WholeZoomSize(std::span<const FrameFile> frames, const std::string& deepestZoom);

// deepestZoom / zoomSize^steps
std::string FrameZoom(const std::string& deepestZoom, int zoomSize, int steps);
