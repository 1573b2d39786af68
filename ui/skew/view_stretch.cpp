#include "ui/skew/view_stretch.h"

#include <algorithm>
#include <cmath>

#include "engine/fractal_engine.h"

namespace {

double UnstretchedRatioHeight() {
    const double height = g_engine.GetRatioWidth() * g_engine.GetHeight() / std::max(g_engine.GetWidth(), 1);
    return std::max(std::trunc(height), 1.0);
}

}  // namespace

double ViewStretchPercent() {
    return g_engine.GetRatioHeight() * 100 / UnstretchedRatioHeight();
}

bool SetViewStretchPercent(double percent) {
    return g_engine.SetRatio(g_engine.GetRatioWidth(), percent * UnstretchedRatioHeight() / 100);
}
