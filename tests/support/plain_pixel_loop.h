/*
 * Gives the plain results that the lane pipeline is compared with. A Scene computes one reference
 * orbit and keeps the loop that describes it. Once its pixels are filled in, they can go through
 * PlainLoop one at a time or through LanePipeline, and both ways give one PixelEnd per pixel, in
 * the order of the pixels.
 */
#pragma once

#include <cmath>
#include <vector>

#include "formulas/fractal_types.h"
#include "numeric/complex.h"
#include "render/lane_pipeline.h"

// One pixel after the other, in the plainest way: what the lanes must equal and are measured against.

inline double TestValue(double value) {
    return value;
}

// An exponent above RANGE counts as infinite, which exceeds any finite bailout and so ends the
// loop.
inline double TestValue(floatexp value) {
    return value.exp > floatexp::RANGE ? HUGE_VAL : value.toDouble();
}

template <bool SCALED, class Real, class Step>
[[gnu::flatten]] PixelEnd PlainLoop(const PixelLoop<Real>& loop, const Step& step, PixelPos pos, Delta<Real> delta,
                                    complex<Real> dc) {
    const Real realWeight = loop.formula.realWeight, imagWeight = loop.formula.imagWeight, scale = loop.deltaScale;
    const bool endsBeforeStep = IS_FLOATEXP<Real> && loop.formula.type == TYPE_FOLDED_SQUARE;
    double test1 = 0, test2 = 0;
    bool glitched = false;
    int n = loop.start;
    for (; n < loop.limit && test1 <= loop.bailoutSquared; ++n) {
        const Real X = loop.refRe[n], Y = loop.refIm[n];
        const Real re = X + (SCALED ? scale * delta.x : delta.x), im = Y + (SCALED ? scale * delta.y : delta.y);
        test2 = test1;
        test1 = TestValue(realWeight * re * re + imagWeight * im * im);
        if (test1 < loop.glitchThreshold[n]) {
            glitched = true;
            // A value above the bailout ends the loop just as an escape does; the glitched flag
            // tells the two apart.
            if (loop.cutGlitchesShort) test1 = 2 * loop.bailoutSquared;
        }
        // Leaves n at the index that escaped: an escape found at 7 returns 7, where otherwise one
        // more step is taken and 8 is returned.
        if (endsBeforeStep && test1 > loop.bailoutSquared) break;
        delta = step({X, Y, delta.x, delta.y, dc.re, dc.im});
    }
    return {pos, n, glitched, test1, test2};
}

// A reference orbit in double precision with its loop, and pixels that start from their dc.
template <class Real>
struct Scene {
    PixelLoop<Real> loop;
    std::vector<complex<Real>> pixels;

    Scene(const Formula& formula, complex<double> c, int iterations, double glitchTolerance) {
        for (int k = 1; k < formula.power; ++k) {
            // The binomial coefficients without the outer ones: power 4 gives 4, then 4 * 3 / 2 =
            // 6, then 6 * 2 / 3 = 4.
            m_binomial.push_back((k == 1 ? 1 : m_binomial.back()) * (formula.power - k + 1) / k);
        }
        Delta<double> Z{0, 0};
        for (int n = 0; n < iterations && Z.x * Z.x + Z.y * Z.y < 1e4; ++n) {
            // About the origin, a step is the formula itself.
            WithStep<double>(formula, m_binomial, [&](const auto& step) { Z = step({0, 0, Z.x, Z.y, c.re, c.im}); });
            m_re.emplace_back(Z.x);
            m_im.emplace_back(Z.y);
            m_thresholds.push_back((Z.x * Z.x + Z.y * Z.y) * glitchTolerance);
        }
        // Set only after the orbit is complete, as a growing vector may move the data that these
        // pointers refer to.
        loop = {.formula = formula,
                .binomial = m_binomial,
                .refRe = m_re.data(),
                .refIm = m_im.data(),
                .glitchThreshold = m_thresholds.data(),
                .limit = static_cast<int>(m_re.size()),
                .bailoutSquared = 1e4};
    }
    // A copy's loop would still point into the vectors of the original.
    Scene(const Scene&) = delete;

    // A pixel's position is its number.
    template <bool SCALED = false, class Step>
    std::vector<PixelEnd> PlainEnds(const Step& step) const {
        std::vector<PixelEnd> ends;
        for (const complex<Real>& dc : pixels) {
            ends.push_back(PlainLoop<SCALED>(loop, step, {static_cast<int>(ends.size()), 0}, {dc.re, dc.im}, dc));
        }
        return ends;
    }

    std::vector<PixelEnd> LaneEnds(VectorWidth width) const {
        std::vector<PixelEnd> ends(pixels.size());
        const std::atomic<bool> stop = false;
        // Each end is filed under its pixel's number, so the order in which pixels finish doesn't
        // matter.
        LanePipeline<Real> pipeline(
            loop, stop, [&](const PixelEnd& end) { ends[end.pos.x] = end; }, width);
        int number = 0;
        for (const complex<Real>& dc : pixels) pipeline.Add({number++, 0}, dc, dc);
        pipeline.Drain();
        return ends;
    }

private:
    std::vector<double> m_binomial, m_thresholds;
    std::vector<Real> m_re, m_im;
};
