/*
 * Copies the view out of the engine and g_rotate, moves the engine to a frame's location and scans
 * its pixels for gaps; nothing is cached, so each result holds only for the moment of the call.
 */
#include "ui/sequence/frame_view.h"

FrameView FrameView::Current() {
    return {.re = g_engine.GetCenterRe(),
            .im = g_engine.GetCenterIm(),
            .zoom = g_engine.GetZoomText(),
            .ratio = g_engine.GetRatioHeight(),
            .rotation = g_rotate,
            .width = g_engine.GetWidth(),
            .height = g_engine.GetHeight(),
            .formula = g_engine.GetFormula(),
            .smoothMethod = g_engine.GetSmoothMethod(),
            .iterations = g_engine.GetIterations()};
}

bool PlaceFrame(const std::filesystem::path& parameterFile, const std::string& zoom) {
    const int iterations = g_engine.GetIterations();
    if (!g_engine.OpenParameterFile(parameterFile)) return false;
    g_engine.SetIterations(iterations);
    g_engine.ForgetReferences();
    // The center is read after the file was opened, so it is the file's; only the zoom comes from
    // the caller.
    return g_engine.SetPosition(g_engine.GetCenterRe(), g_engine.GetCenterIm(), zoom);
}

bool IsImageComplete() {
    for (int x = 0; x < g_engine.GetWidth(); ++x) {
        for (int y = 0; y < g_engine.GetHeight(); ++y) {
            if (g_engine.GetIterationAt(x, y) == PIXEL_NOT_COMPUTED) return false;
        }
    }
    return true;
}
