/*
 * Keeps the on/off settings and switches the thresholds that select a number type. The three saved
 * switches are read by ReadSwitches and written back on each toggle. The two "always" switches are
 * not stored here: their state is derived from the thresholds themselves.
 */
#include "ui/window/switches.h"

#include "engine/fractal_engine.h"
#include "platform/settings.h"
#include "ui/window/window_shape.h"
#include "ui/window/zoom_animation.h"

namespace {

constexpr char SHOW_GLITCHES_KEY[] = "ShowGlitches";
constexpr char ANIMATE_ZOOM_KEY[] = "AnimateZoom";
constexpr char ARBITRARY_SIZE_KEY[] = "ArbitrarySize";

void SetThresholds(int longDouble, int floatExp) {
    g_longDoubleThreshold = longDouble;
    g_floatExpThreshold = floatExp;
}

void RestoreThresholds() {
    // Depends on fractal type and power, so it is worked out afresh rather than remembered from
    // before the switch.
    const int longDouble = DefaultLongDoubleThreshold(g_engine.GetFractalType(), g_engine.GetPower());
    SetThresholds(longDouble, DEFAULT_FLOATEXP_THRESHOLD);
}

}  // namespace

void ReadSwitches() {
    g_engine.SetShowGlitches(ReadSetting(SHOW_GLITCHES_KEY, false));
    g_animateZoom = ReadSetting(ANIMATE_ZOOM_KEY, true);
    // Set directly, not through SetArbitrarySize, so reading the settings neither lays out the
    // window nor starts a render.
    g_arbitrarySize = ReadSetting(ARBITRARY_SIZE_KEY, false);
}

void ToggleShowGlitches() {
    g_engine.SetShowGlitches(!g_engine.GetShowGlitches());
    WriteSetting(SHOW_GLITCHES_KEY, g_engine.GetShowGlitches());
}

void ToggleAnimateZoom() {
    g_animateZoom = !g_animateZoom;
    WriteSetting(ANIMATE_ZOOM_KEY, g_animateZoom);
}

void ToggleArbitrarySize() {
    SetArbitrarySize(!g_arbitrarySize);
    WriteSetting(ARBITRARY_SIZE_KEY, g_arbitrarySize);
}

bool UsesLongDoubleAlways() {
    // ToggleFloatExpAlways changes the long double threshold too. Without the second test both
    // switches could read as on.
    return g_longDoubleThreshold < FORCED_THRESHOLD_LIMIT && !UsesFloatExpAlways();
}

bool UsesFloatExpAlways() {
    return g_floatExpThreshold != DEFAULT_FLOATEXP_THRESHOLD;
}

void ToggleLongDoubleAlways() {
    if (g_longDoubleThreshold > FORCED_THRESHOLD_LIMIT) {
        SetThresholds(0, DEFAULT_FLOATEXP_THRESHOLD);
    } else {
        RestoreThresholds();
    }
}

void ToggleFloatExpAlways() {
    if (UsesFloatExpAlways()) {
        RestoreThresholds();
    } else {
        SetThresholds(2, 3);
    }
}
