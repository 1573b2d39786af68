#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "engine/colors.h"

// Every setting but the location, to go back to. The formula and the iterations are in a parameter file. Beside it
// stands what such a file leaves out or rounds, and all of the colouring, which thus comes back even without the file.
struct SettingsSnapshot {
    std::filesystem::path file;  // empty if it could not be written

    std::array<ColorBGR, MAX_KEY_COLORS + 1> keyColors;  // also those beyond the count
    int keyColorCount = 1;
    int colorSeed = 1;
    ColorMethod colorMethod = ColorMethod::Standard;
    double iterDiv = 1;
    int colorOffset = 0;
    bool smooth = true;
    bool inverseSmooth = false;
    MultiColorMode multiColor;
    std::vector<MultiColorEntry> waves;
    SlopeSettings slopes;
    TextureSettings texture;

    double ratio = 0;
    Rect image;  // the ratio holds for an image of this size
    std::array<double, 7> viewSettings{};
};
