#pragma once

// While it is on, the frames of a sequence change the view's stretch and rotation instead of its zoom.

enum class SkewAnimation { Off, Chosen, Running };
extern SkewAnimation g_skewAnimation;

// Set by the Skew Animation dialog.
extern int g_skewAnimationFrames;  // those still to be stored
extern double g_skewTargetStretch;
extern double g_skewTargetDegrees;

// After a frame has been stored: stretches and turns the view for the next one. False, with the animation switched off,
// if that was the last.
bool StepSkewAnimation();
