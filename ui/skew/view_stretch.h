#pragma once

// The engine keeps a view's horizontal stretch in its ratio. Here it is in percent: 100 shows a circle round in an
// image of the present shape.

constexpr double MIN_STRETCH_PERCENT = 1e-4;
constexpr double MAX_STRETCH_PERCENT = 1e8;

constexpr bool IsUsableStretch(double percent) {
    return percent >= MIN_STRETCH_PERCENT && percent <= MAX_STRETCH_PERCENT;
}

double ViewStretchPercent();
// False, changing nothing, for a stretch that the engine can't hold.
bool SetViewStretchPercent(double percent);
// For an image of this size, which is about to be rendered.
bool SetViewStretchPercent(double percent, int width, int height);
