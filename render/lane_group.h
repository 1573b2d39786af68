#pragma once

#include <cstdint>

#include "numeric/floatexp.h"
#include "render/pixel_queue.h"

// Enough vectors side by side that the processor never waits for one of them, and one bit of a word for each lane.
constexpr int GROUP_LANES = 64;

// One number for each pixel of a group, laid out for vector loads.
template <class Real>
struct LaneColumn;

template <>
struct alignas(64) LaneColumn<double> {
    double val[GROUP_LANES] = {};

    double Get(int lane) const { return val[lane]; }
    void Set(int lane, double value) { val[lane] = value; }
};

template <>
struct alignas(64) LaneColumn<floatexp> {
    double val[GROUP_LANES] = {};
    double exp[GROUP_LANES] = {};

    floatexp Get(int lane) const { return {val[lane], static_cast<std::int64_t>(exp[lane])}; }
    void Set(int lane, floatexp value) {
        val[lane] = value.val;
        exp[lane] = static_cast<double>(value.exp);
    }
};

// Pixels that stand at the same index of the reference orbit. They fill the first `count` lanes; whatever the rest of
// the last vector holds is iterated along and ignored.
template <class Real>
struct LaneGroup {
    LaneColumn<Real> x, y;        // the delta
    LaneColumn<Real> a, b;        // dc
    LaneColumn<double> tests[2];  // the weighted |z|² of the last even and the last odd index
    PixelPos pos[GROUP_LANES];
    bool glitched[GROUP_LANES] = {};
    int count = 0;
};
