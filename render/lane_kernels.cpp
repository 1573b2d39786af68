// This file is compiled once for each vector width. It must emit no function that another file also defines: the linker
// keeps only one copy of those, and might keep the one that this processor can't run.

// A floatexp step is longer than the processor looks ahead, so the compiler has to interleave its chains of operations.
#ifndef __clang__
#pragma GCC optimize("schedule-insns", "sched-pressure")
#endif

#include "render/lane_kernels.h"

#include "formulas/fractal_types.h"
#include "numeric/complex.h"
#include "render/lanes.h"

namespace {

// The delta as the escape and glitch tests must see it.
template <class Step, class Real>
Real TrueSize(const Step&, Real delta) {
    return delta;
}

template <class Real, int POWER>
Real TrueSize(const ScaledMandelbrotStep<Real, POWER>& step, Real delta) {
    return step.scale * delta;
}

// The loop of PixelLoop over the vectors of a group. Their steps don't depend on each other, so the processor overlaps
// them; and what a step computes from Z alone, the compiler computes once for all of them.
template <class Real, class Step>
[[gnu::noinline, gnu::flatten]] Advance IterateGroup(const PixelLoop<Real>& shared, const Step& step,
                                                     LaneGroup<Real>& group, int from, int to) {
    using Number = Lanes<Real>;
    const PixelLoop<Real> loop = shared;  // a copy that the stores to the group can't be taken to change
    const Number realWeight = loop.formula.realWeight, imagWeight = loop.formula.imagWeight;
    // In doubles the two products cost less than asking whether they are needed.
    const bool weighted = !IS_FLOATEXP<Real> || loop.formula.realWeight != 1 || loop.formula.imagWeight != 1;
    const Vector bailoutSquared = Broadcast(loop.bailoutSquared);
    const int count = group.count;
    const std::uint64_t occupied = UINT64_MAX >> (GROUP_LANES - count);

    for (int n = from; n < to; ++n) {
        const Number X = loop.refRe[n], Y = loop.refIm[n];
        const Vector threshold = Broadcast(loop.glitchThreshold[n]);
        double* const tests = group.tests[n & 1].val;
        std::uint64_t flagged = 0;
        int lane = 0;
        do {
            const Number x(group.x, lane), y(group.y, lane);
            const Number re = X + TrueSize(step, x), im = Y + TrueSize(step, y);
            const Vector test =
                (weighted ? realWeight * re * re + imagWeight * im * im : re * re + im * im).ToTestValue();
            Store(tests + lane, test);
            flagged |= LanesOutside(test, threshold, bailoutSquared) << lane;

            const Delta<Number> next = step({X, Y, x, y, Number(group.a, lane), Number(group.b, lane)});
            next.x.StoreTo(group.x, lane);
            next.y.StoreTo(group.y, lane);
            lane += VECTOR_LANES;
        } while (lane < count);
        if ((flagged & occupied) != 0) return {n + 1, flagged & occupied};
    }
    return {to, 0};
}

}  // namespace

template <VectorWidth WIDTH>
Advance LaneKernels<WIDTH>::Iterate(const PixelLoop<double>& loop, LaneGroup<double>& group, int from, int to) {
    Advance advance{};
    const auto iterate = [&](const auto& step) { advance = IterateGroup(loop, step, group, from, to); };
    if (loop.deltaScale == 1) {
        WithStep<Lanes<double>>(loop.formula, loop.binomial, iterate);
    } else {
        WithScaledStep<Lanes<double>>(loop.formula.power, loop.deltaScale, iterate);
    }
    return advance;
}

template <VectorWidth WIDTH>
Advance LaneKernels<WIDTH>::Iterate(const PixelLoop<floatexp>& loop, LaneGroup<floatexp>& group, int from, int to) {
    Advance advance{};
    WithStep<Lanes<floatexp>>(loop.formula, loop.binomial,
                              [&](const auto& step) { advance = IterateGroup(loop, step, group, from, to); });
    return advance;
}

template <VectorWidth WIDTH>
[[gnu::flatten]] void LaneKernels<WIDTH>::Series(const floatexp* coefficientRe, const floatexp* coefficientIm,
                                                 int terms, LaneColumn<floatexp>& re, LaneColumn<floatexp>& im,
                                                 int count) {
    using Complex = complex<Lanes<floatexp>>;
    for (int lane = 0; lane < count; lane += VECTOR_LANES) {
        const Complex dc{{re, lane}, {im, lane}};
        Complex power = dc;
        Complex sum = Complex{coefficientRe[0], coefficientIm[0]} * dc;
        for (int k = 1; k < terms; ++k) {
            power = power * dc;
            sum += Complex{coefficientRe[k], coefficientIm[k]} * power;
        }
        sum.re.StoreTo(re, lane);
        sum.im.StoreTo(im, lane);
    }
}

template struct LaneKernels<BUILT_WIDTH>;
