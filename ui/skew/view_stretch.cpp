#include "ui/skew/view_stretch.h"

#include <algorithm>
#include <cmath>

#include "engine/fractal_engine.h"

namespace {

double UnstretchedRatioHeight(int width, int height) {
    return std::max(std::trunc(g_engine.GetRatioWidth() * height / std::max(width, 1)), 1.0);
}

}  // namespace

double ViewStretchPercent() {
    return g_engine.GetRatioHeight() * 100 / UnstretchedRatioHeight(g_engine.GetWidth(), g_engine.GetHeight());
}

bool SetViewStretchPercent(double percent) {
    return SetViewStretchPercent(percent, g_engine.GetWidth(), g_engine.GetHeight());
}

bool SetViewStretchPercent(double percent, int width, int height) {
    return g_engine.SetRatio(g_engine.GetRatioWidth(), percent * UnstretchedRatioHeight(width, height) / 100);
}
