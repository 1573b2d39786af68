#pragma once

struct RenderPlan;
struct PixelEnd;

// What the maps hold for a pixel. Its smooth count is iteration + 1 − fraction.
struct PixelValue {
    int iteration = 0;
    float fraction = 0;
};

bool IsFiniteDouble(double value);

// The value of a pixel that has escaped, from how far beyond the bailout it has landed.
PixelValue SmoothValue(const RenderPlan& plan, const PixelEnd& end);
