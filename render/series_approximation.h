#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "formulas/formula.h"
#include "numeric/complex.h"
#include "numeric/floatexp.h"
#include "platform/bitmap.h"
#include "platform/processor.h"
#include "render/pixel_queue.h"

// For the Mandelbrot formula, a pixel's delta at any index is a power series A₁·dc + A₂·dc² + … in its offset dc, and
// the coefficients are the same for all pixels. They are iterated along the reference orbit for as long as the series
// agrees with probe pixels that are iterated in full; every pixel then starts from there.

constexpr int PROBE_COUNT = 8;

// The corners and the middles of the edges.
std::array<PixelPos, PROBE_COUNT> ProbePixels(const Rect& image);

int AutomaticTermCount(std::int64_t pixels);

struct SeriesRequest {
    Formula formula;
    std::span<const double> binomial;  // as WithMandelbrotStep takes it
    int terms = 1;
    double tolerance = 0;  // of each part of a probe's delta, relative to that part
    double bailoutSquared = 0;
    int maxIterations = 0;
    std::int64_t orbitLength = 0;
    std::function<complex<floatexp>(int index)> orbit;
    std::array<complex<floatexp>, PROBE_COUNT> probeOffsets;
    const std::atomic<bool>& stop;
    std::atomic<int>& progress;  // rises by one with every pass
    VectorWidth width = WidestVectorWidth();
};

struct Series {
    int skip = 0;                  // the series gives the delta at index skip − 1; 0 if there is none
    std::vector<floatexp> re, im;  // A₁, A₂, …
};

// A stopped search gives no series.
Series FindSeries(const SeriesRequest& request);
