/*
 * Reads and sets the view's stretch as a percentage of the ratio height that would make the pixels
 * square. Setting it leaves the ratio's width alone.
 */
#include "ui/view_stretch.h"

#include <algorithm>
#include <cmath>

#include "engine/fractal_engine.h"

namespace {

// The ratio's height that gives an image of this size square pixels.
double UnstretchedHeight(int width, int height) {
    // An image width of 0 counts as 1 and the result is at least 1, so neither this division nor
    // the one in StretchPercent has a zero divisor.
    return std::max(std::trunc(g_engine.GetRatioWidth() / std::max(width, 1) * height), 1.0);
}

}  // namespace

double StretchPercent() {
    return g_engine.GetRatioHeight() * 100 / UnstretchedHeight(g_engine.GetWidth(), g_engine.GetHeight());
}

bool SetStretchPercent(double percent) {
    return SetStretchPercent(percent, g_engine.GetWidth(), g_engine.GetHeight());
}

bool SetStretchPercent(double percent, int width, int height) {
    return g_engine.SetRatio(g_engine.GetRatioWidth(), percent * UnstretchedHeight(width, height) / 100);
}
