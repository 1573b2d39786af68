/*
 * Moves the view's stretch and rotation by one step after each stored frame. The steps are planned
 * at the first call after the dialog, from the view as it is then, and the frame count runs down
 * to zero in place.
 */
#include "ui/sequence/skew_animation.h"

#include <cmath>

#include "engine/view_settings.h"
#include "ui/skew/view_stretch.h"

SkewAnimation g_skewAnimation = SkewAnimation::Off;
int g_skewAnimationFrames = 300;
double g_skewTargetStretch = 100;
double g_skewTargetDegrees = 0;

namespace {

double g_skewAnimationStretch = 100;
double g_skewAnimationFactor = 1;
double g_skewAnimationStep = 0;  // radians

void PlanSteps() {
    g_skewAnimation = SkewAnimation::Running;
    g_skewAnimationStretch = ViewStretchPercent();
    // The stretch grows by equal ratios, not equal differences: from 100 to 400 percent in 2
    // frames the factor is 2, so the next frame stands at 200.
    g_skewAnimationFactor = std::pow(g_skewTargetStretch / g_skewAnimationStretch, 1.0 / g_skewAnimationFrames);
    g_skewAnimationStep = (g_skewTargetDegrees / 180 * g_pi - g_rotate) / g_skewAnimationFrames;
}

}  // namespace

bool StepSkewAnimation() {
    if (g_skewAnimation == SkewAnimation::Chosen) PlanSteps();
    g_skewAnimationStretch *= g_skewAnimationFactor;
    if (--g_skewAnimationFrames == 0 || !SetViewStretchPercent(g_skewAnimationStretch)) {
        g_skewAnimation = SkewAnimation::Off;
        return false;
    }
    g_rotate += g_skewAnimationStep;
    return true;
}
