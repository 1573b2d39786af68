#pragma once

#include <functional>
#include <stop_token>

#include "platform/bitmap.h"

extern bool g_animateZoom;
// Set from the start of an animation until its last frame has been shown or it is stopped.
extern bool g_animationRunning;

struct ZoomAnimation {
    Bitmap bitmap;  // the image as it was, at the size of the image area
    int x = 0;      // the client point that becomes the centre
    int y = 0;
    int zoomSize = 1;
    bool zoomOut = false;
    bool noZoom = false;  // only slides to the point
};

// Plays the animation over the image area, in place of any earlier one.
void StartAnimation(ZoomAnimation animation);
// Shows the image again at once, and drops the action that waited for the animation.
void StopAnimation();

// Runs the action once the events already waiting have been handled and no animation plays. A later action replaces one
// that still waits, so a burst of input counts once.
void AfterAnimation(std::function<void()> action);
bool IsActionWaiting();

// Draws the animation's last frame into the engine's image.
void ZoomPreview(const ZoomAnimation& animation);

// The animation's thread. It posts its frames to the interface thread and never waits for it.
void ZoomAnimationThread(const std::stop_token& stop, const ZoomAnimation& animation, int generation);
void RunZoomAnimation(const std::stop_token& stop, const ZoomAnimation& animation, int generation);
