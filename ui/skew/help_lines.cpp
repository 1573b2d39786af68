/*
 * Does the geometry of the help lines: skews points and takes the skew out, measures two lines,
 * finds their crossing and improves a skew step by step. A search step skews the lines by the
 * present skew and by four neighbours, then keeps the neighbour whose angle is closest to 90
 * degrees. The caller feeds the result back in until it is reported finished.
 */
#include "ui/skew/help_lines.h"

#include <cmath>

#include "ui/skew/view_stretch.h"

namespace {

constexpr double RIGHT_ANGLE = 90;
constexpr double LEAST_ACCEPTED_ANGLE = 89.5;
constexpr double GREATEST_ACCEPTED_ANGLE = 91.5;

Offset operator-(Offset a, Offset b) {
    return {a.x - b.x, a.y - b.y};
}

double Length(Offset line) {
    return std::hypot(line.x, line.y);
}

double Cross(Offset a, Offset b) {
    return a.x * b.y - a.y * b.x;
}

Offset Turned(Offset point, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {c * point.x - s * point.y, c * point.y + s * point.x};
}

// From 0 up to 180 degrees, whichever end the line was drawn from.
double Direction(Offset line) {
    // A line to (1, -1) has a slope angle of -45 and so the direction 135, the same as one to (-1,
    // 1). A vertical line divides by zero to an infinity, whose arctangent still gives 90; a line
    // without length gives NaN.
    const double slopeAngle = std::atan(line.y / line.x) * 180 / g_pi;
    return slopeAngle < 0 ? slopeAngle + 180 : slopeAngle;
}

double AngleBetween(const HelpLines& lines) {
    // Not folded to the smaller angle: directions of 170 and 10 degrees are 160 apart, not 20.
    return std::abs(Direction(lines[1] - lines[0]) - Direction(lines[3] - lines[2]));
}

// The steps shrink as the goal comes near.
std::array<Skew, 4> ProbesAround(const Skew& start, double angle) {
    const double distance = std::abs(angle - RIGHT_ANGLE);
    // At 87 degrees the distance is 3, so the fineness is 2: from 100 percent the probes differ by
    // 1.25 percent and 0.1 degrees.
    const int fineness = distance < 1 ? 4 : distance < 5 ? 2 : 1;
    const double ds = start.stretchPercent / 40 / fineness;
    const double dr = 0.2 / fineness;
    const auto [s, r] = start;
    return {{{s - ds, r}, {s - ds, r - dr}, {s + ds, r - dr}, {s + ds, r + dr}}};
}

// A jump across the right angle doesn't count.
bool IsCloser(double angle, double best) {
    return (best < angle && angle < RIGHT_ANGLE) || (RIGHT_ANGLE < angle && angle < best);
}

}  // namespace

Offset Skewed(Offset point, const Skew& skew) {
    const Offset turned = Turned(point, skew.Radians());
    return {turned.x * skew.Scale(), turned.y};
}

Offset Unskewed(Offset point, const Skew& skew) {
    // Undoes the two parts in the opposite order, the stretch first. The scale must not be zero.
    return Turned({point.x / skew.Scale(), point.y}, -skew.Radians());
}

HelpLines Skewed(HelpLines lines, const Skew& skew) {
    for (Offset& point : lines) point = Skewed(point, skew);
    return lines;
}

std::optional<LineMeasurement> MeasureLines(const HelpLines& lines) {
    const double first = Length(lines[1] - lines[0]);
    const double second = Length(lines[3] - lines[2]);
    if (first == 0 || second == 0) return std::nullopt;
    return LineMeasurement{.degree = AngleBetween(lines), .ratio = first / second};
}

std::optional<Offset> Intersection(const HelpLines& lines) {
    // What rounding leaves of the angle between parallel lines is far below this.
    constexpr double LEAST_SINE = 1e-9;
    const Offset first = lines[1] - lines[0];
    const Offset second = lines[3] - lines[2];
    const double cross = Cross(first, second);
    // The bound grows with both lengths, so it tests the sine of the angle whatever the size of
    // the lines. A line without length gives 0 <= 0 and ends here too.
    if (std::abs(cross) <= LEAST_SINE * Length(first) * Length(second)) return std::nullopt;

    // The position along the first line: 0 is its first end, 1 its second, and other values lie on
    // its extension.
    const double along = Cross(lines[2] - lines[0], second) / cross;
    return Offset{lines[0].x + along * first.x, lines[0].y + along * first.y};
}

SearchStep StepTowardRightAngle(const HelpLines& lines, const Skew& start) {
    // Parallel lines stay so under every skew.
    if (!Intersection(lines)) return {start, true};

    Skew best = start;
    double bestAngle = AngleBetween(Skewed(lines, start));
    for (const Skew& probe : ProbesAround(start, bestAngle)) {
        const double angle = AngleBetween(Skewed(lines, probe));
        if (IsUsableStretch(probe.stretchPercent) && IsCloser(angle, bestAngle)) {
            best = probe;
            bestAngle = angle;
        }
    }
    // If no probe was closer, best is still start, and another call would only repeat the same
    // probes.
    return {best, best == start || (bestAngle > LEAST_ACCEPTED_ANGLE && bestAngle < GREATEST_ACCEPTED_ANGLE)};
}
