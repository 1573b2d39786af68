#pragma once

#include <filesystem>
#include <string>

#include "engine/fractal_engine.h"

// All that decides what the pixels of a frame stand for. Many commands and dialogs can change the engine's view while a
// sequence is stored or examined; an image is saved as a frame only if the view is still the one set for that frame.
struct FrameView {
    std::string re;
    std::string im;
    std::string zoom;
    double ratio = 0;
    double rotation = 0;
    int width = 0;
    int height = 0;
    Formula formula;
    SmoothMethod smoothMethod = SmoothMethod::HighBailout;
    int iterations = 0;

    static FrameView Current();

    bool operator==(const FrameView&) const = default;
};

// Gives the map in the engine the location and the colours of the sequence's parameter file, at the frame's zoom. The
// map has to be there first: the file's ratio is read for the image's size, and the iterations stay the map's.
[[nodiscard]] bool PlaceFrame(const std::filesystem::path& parameterFile, const std::string& zoom);

// False while pixels are erased or not yet computed.
bool IsImageComplete();
