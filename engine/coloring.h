#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/colors.h"

// The palette and the colour settings at one moment. Never changed once published, so any thread may read it.
struct Coloring {
    std::array<ColorBGR, PALETTE_SIZE> palette;
    int maxIterations = 0;

    ColorMethod method = ColorMethod::Standard;
    double stretchStart = 0;  // the stretched method spreads stretchLength iterations from here over the palette
    double stretchLength = 1;
    double iterDiv = 1;
    int offset = 0;
    bool smooth = true;
    bool inverseSmooth = false;

    MultiColorMode multiColor;
    std::vector<MultiColorEntry> waves;

    TextureSettings texture;
    std::shared_ptr<const Bitmap> textureBits;  // none while the texture is off

    SlopeSettings slopes;
    double slopeCos = 0;
    double slopeSin = 0;
};
