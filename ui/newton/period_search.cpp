/*
 * Advances the four corners of a square together, one iteration per round of threads, and tests
 * the shape they form between rounds. FindPeriod owns the box and the threads that write into it.
 * The test counts how often the outline crosses one ray from the origin, so it needs only signs
 * and no division.
 */
#include "ui/newton/period_search.h"

#include <algorithm>

#include "ui/newton/step_threads.h"
#include "util/number_text.h"

namespace {

// The square of anything larger is beyond the decimal range.
constexpr int OVERFLOW_MAGNITUDE = 500'000'000;

struct PeriodBox {
    Quad corners;
    Quad points;    // the corners' iterates
    int steps = 1;  // the first iterate of 0 is the corner itself
};

PeriodBox CreatePeriodBox(const DecimalComplex& center, const DecimalNumber& r) {
    const Quad corners = {center + DecimalComplex{-r, -r}, center + DecimalComplex{r, -r},
                          center + DecimalComplex{r, r}, center + DecimalComplex{-r, r}};
    return {corners, corners};
}

// Each round of these threads is one iteration of the box.
SideThreads CornerThreads(PeriodBox& box) {
    std::vector<SideThreads::Task> tasks;
    tasks.reserve(box.points.size());
    for (std::size_t k = 0; k < box.points.size(); ++k) {
        // The tasks keep references into the box, so it must stay in place and outlive the
        // threads. Each writes only its own point.
        tasks.emplace_back([&z = box.points[k], &c = box.corners[k]] { z = Square(z) + c; });
    }
    return MakeStepThreads(std::move(tasks));
}

void StepPeriodBox(PeriodBox& box, SideThreads& cornerThreads) {
    cornerThreads.RunRound();
    ++box.steps;
}

bool PeriodBoxSurroundsOrigin(const PeriodBox& box) {
    return QuadSurroundsOrigin(box.points);
}

bool HasOverflowed(const PeriodBox& box) {
    return std::all_of(box.points.begin(), box.points.end(),
                       [](const DecimalComplex& z) { return Magnitude(z) >= OVERFLOW_MAGNITUDE; });
}

}  // namespace

// With the ends on opposite sides of the real axis, comparing two signs tells on which side of 0
// the segment crosses it.
bool EdgeCrossesRay(const DecimalComplex& a, const DecimalComplex& b) {
    if (DecimalSign(a.im) == DecimalSign(b.im)) return false;
    const DecimalComplex d = b - a;
    return DecimalSign(d.im) == DecimalSign(CrossProduct(d, a));
}

// An odd number of crossings means inside: a square around 0 crosses the ray once, one wholly to
// the right of 0 twice.
bool QuadSurroundsOrigin(const Quad& quad) {
    int crossings = 0;
    for (std::size_t k = 0; k < quad.size(); ++k) crossings += EdgeCrossesRay(quad[k], quad[(k + 1) % quad.size()]);
    return crossings % 2 == 1;
}

PeriodResult FindPeriod(const DecimalComplex& center, const DecimalNumber& zoom, int limit,
                        const SearchMonitor& monitor) {
    PeriodBox box = CreatePeriodBox(center, 4 / zoom);
    SideThreads threads = CornerThreads(box);
    int steps = 0;
    for (; steps < limit && !monitor.stop && !HasOverflowed(box); ++steps) {
        if (steps % STATUS_INTERVAL == 0) monitor.showStatus(Format("Finding period, %d...", steps));
        // Tested before stepping, so a square that already contains 0 gives period 1 after 0
        // steps.
        if (PeriodBoxSurroundsOrigin(box)) return {box.steps, steps};
        StepPeriodBox(box, threads);
    }
    return {0, steps};
}
