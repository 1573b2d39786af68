#pragma once

#include "engine/view_settings.h"

// How a picture is skewed about its centre: first turned clockwise, then stretched horizontally.
struct Skew {
    double stretchPercent = 100;
    double degrees = 0;

    double Scale() const { return stretchPercent / 100; }
    double Radians() const { return degrees * g_pi / 180; }

    bool operator==(const Skew&) const = default;
};
