#pragma once

#include <functional>
#include <span>

#include "formulas/formula.h"
#include "render/pixel_queue.h"

// What the pixels of one render are iterated against. Each of them runs this loop, from test1 = 0:
//
//     for (n = start; n < limit && test1 <= bailoutSquared; ++n) {
//         test2 = test1, test1 = the weighted |Z[n] + delta|²
//         if (test1 < glitchThreshold[n]) the pixel has glitched, and ends as if it had escaped if cutGlitchesShort
//         delta = the formula's step
//     }
template <class Real>
struct PixelLoop {
    Formula formula;
    std::span<const double> binomial;  // for the powers above 10

    const Real* refRe = nullptr;
    const Real* refIm = nullptr;
    const double* glitchThreshold = nullptr;
    int start = 0;
    int limit = 0;

    double bailoutSquared = 0;
    bool cutGlitchesShort = true;

    // The true size of a delta or dc of 1. Anything but 1 serves only doubles and the Mandelbrot powers 2 and 3.
    double deltaScale = 1;
};

// Where a pixel's loop has ended.
struct PixelEnd {
    PixelPos pos;
    int iteration = 0;
    bool glitched = false;
    double test1 = 0;  // the last weighted |z|²
    double test2 = 0;  // the one before

    bool operator==(const PixelEnd&) const = default;
};

using PixelReceiver = std::function<void(const PixelEnd&)>;
