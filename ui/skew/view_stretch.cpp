/*
 * Converts between the engine's ratio and a stretch in percent. The ratio's width stays as it is
 * and the height carries the stretch: twice the unstretched height is 200 percent.
 */
#include "ui/skew/view_stretch.h"

#include "engine/fractal_engine.h"

double ViewStretchPercent() {
    return g_engine.GetRatioHeight() * 100 /
           FractalEngine::UnstretchedRatioHeight(g_engine.GetWidth(), g_engine.GetHeight());
}

bool SetViewStretchPercent(double percent) {
    return SetViewStretchPercent(percent, g_engine.GetWidth(), g_engine.GetHeight());
}

bool SetViewStretchPercent(double percent, int width, int height) {
    return g_engine.SetRatio(g_engine.GetRatioWidth(),
                             percent * FractalEngine::UnstretchedRatioHeight(width, height) / 100);
}
