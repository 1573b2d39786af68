#pragma once

#include <array>
#include <optional>

#include "ui/skew/skew.h"

// The user marks two lines that ought to be perpendicular, and the search finds a skew that makes them so.

// From the centre of the picture, to the right and down. Not in whole pixels: the finest steps of the search move a
// point by less than one.
struct Offset {
    double x = 0;
    double y = 0;
};

// The two ends of the first line, then those of the second.
using HelpLines = std::array<Offset, 4>;

// Where a point of the unskewed picture appears, and the way back.
Offset Skewed(Offset point, const Skew& skew);
Offset Unskewed(Offset point, const Skew& skew);
HelpLines Skewed(HelpLines lines, const Skew& skew);

struct LineMeasurement {
    double degree = 0;  // between the lines' directions, from 0 to 180
    double ratio = 0;   // of their lengths
};

// Nothing if a line has no length.
std::optional<LineMeasurement> MeasureLines(const HelpLines& lines);
// Nothing for parallel lines either.
std::optional<Offset> Intersection(const HelpLines& lines);

struct SearchStep {
    Skew skew;
    bool finished = false;  // the angle is right, or comes no closer
};

// A small step from `start` toward a right angle between lines of the unskewed picture.
SearchStep StepTowardRightAngle(const HelpLines& lines, const Skew& start);
