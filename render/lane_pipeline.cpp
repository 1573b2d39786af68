/*
 * Packs pixels into groups and drives each group through a chain of index ranges. Add runs the
 * first group as soon as it is full; Run alternates the vector kernels with Attend, which reports
 * ended pixels and closes their gaps, and PassOn then copies the survivors to the next group, so
 * one Add can recurse down to the last stage. Drain must follow the last Add, or pixels in partly
 * filled groups are never reported.
 */
#include "render/lane_pipeline.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "formulas/fractal_types.h"

namespace {

constexpr int SHORTEST_STAGE = 32;

// A step costs about as much as its power, so the stop flag is looked at after this many steps divided by the power.
constexpr int WORK_BETWEEN_POLLS = 256;

template <class Real>
void CopyLane(const LaneGroup<Real>& source, int from, LaneGroup<Real>& target, int to) {
    target.x.Set(to, source.x.Get(from));
    target.y.Set(to, source.y.Get(from));
    target.a.Set(to, source.a.Get(from));
    target.b.Set(to, source.b.Get(from));
    for (const int parity : {0, 1}) target.tests[parity].Set(to, source.tests[parity].Get(from));
    target.pos[to] = source.pos[from];
    target.glitched[to] = source.glitched[from];
}

// The pixel as it stands before index `next`.
template <class Real>
PixelEnd EndOf(const LaneGroup<Real>& group, int lane, int next) {
    // Test values are kept by the parity of their index. For next = 7 the newest, of index 6, is
    // in tests[0], and tests[1] still holds that of index 5.
    const int parity = next & 1;
    return {group.pos[lane], next, group.glitched[lane], group.tests[1 - parity].Get(lane),
            group.tests[parity].Get(lane)};
}

}  // namespace

template <class Real>
LanePipeline<Real>::LanePipeline(const PixelLoop<Real>& loop, const std::atomic<bool>& stop, PixelReceiver receiver,
                                 VectorWidth width)
    : m_loop(loop), m_stop(stop), m_receiver(std::move(receiver)), m_width(width) {
    int from = loop.start;
    // Start 0 and limit 200 give the stages 0–32, 32–64, 64–96, 96–144 and 144–200. The body runs
    // once even if start is not below limit, because Add needs a group to fill.
    do {
        const int length = std::max(SHORTEST_STAGE, (from - loop.start) / 2);
        Stage& stage = m_stages.emplace_back();
        stage.from = from;
        from += from < loop.limit ? std::min(length, loop.limit - from) : 0;
        stage.to = from;
    } while (from < loop.limit);
}

template <class Real>
void LanePipeline<Real>::Add(PixelPos pos, const complex<Real>& delta, const complex<Real>& dc) {
    LaneGroup<Real>& group = m_stages.front().group;
    const int lane = group.count++;
    group.x.Set(lane, delta.re);
    group.y.Set(lane, delta.im);
    group.a.Set(lane, dc.re);
    group.b.Set(lane, dc.im);
    for (LaneColumn<double>& tests : group.tests) tests.Set(lane, 0);
    group.pos[lane] = pos;
    group.glitched[lane] = false;
    if (group.count == GROUP_LANES) Run(0);
}

template <class Real>
void LanePipeline<Real>::Drain() {
    // The order matters: each stage may hand survivors to the next, which must therefore run after
    // it.
    for (std::size_t stage = 0; stage < m_stages.size(); ++stage) Run(stage);
}

// Leaves the stage empty.
template <class Real>
void LanePipeline<Real>::Run(std::size_t stage) {
    LaneGroup<Real>& group = m_stages[stage].group;
    const int to = m_stages[stage].to;
    const int stepsBetweenPolls = 1 + WORK_BETWEEN_POLLS / std::max(m_loop.formula.power, 1);
    int index = m_stages[stage].from;
    while (index < to && group.count > 0 && !m_stop) {
        const int poll = index + std::min(stepsBetweenPolls, to - index);
        const Advance advance =
            WithLaneKernels(m_width, [&](auto kernels) { return kernels.Iterate(m_loop, group, index, poll); });
        Attend(group, advance);
        index = advance.index;
    }
    // A group that was stopped short of the stage's end is not passed on, and the reset below
    // drops it.
    if (index == to) PassOn(stage);
    group.count = 0;
}

template <class Real>
void LanePipeline<Real>::Attend(LaneGroup<Real>& group, Advance advance) {
    // From the top down, so that the pixel moved into a gap is one that has been seen to.
    for (std::uint64_t flagged = advance.flagged; flagged != 0; flagged -= std::bit_floor(flagged)) {
        const int lane = static_cast<int>(std::bit_width(flagged)) - 1;
        PixelEnd end = EndOf(group, lane, advance.index);
        if (end.test1 < m_loop.glitchThreshold[advance.index - 1]) {
            end.glitched = group.glitched[lane] = true;
            // Lifts the value above the bailout, so that the pixel leaves the group below. Without
            // this it iterates on and keeps its glitched mark.
            if (m_loop.cutGlitchesShort) end.test1 = 2 * m_loop.bailoutSquared;
        }
        if (end.test1 <= m_loop.bailoutSquared) continue;

        // In floatexp this type doesn't count the step in which a pixel ends, and saved views have their colours from
        // that.
        if (IS_FLOATEXP<Real> && m_loop.formula.type == TYPE_FOLDED_SQUARE) --end.iteration;
        // `end` had to be read before this overwrites the lane. If lanes 1 and 3 of four are
        // flagged, 3 goes first, then lane 2 moves into 1.
        CopyLane(group, --group.count, group, lane);
        m_receiver(end);
    }
}

template <class Real>
void LanePipeline<Real>::PassOn(std::size_t stage) {
    const LaneGroup<Real>& group = m_stages[stage].group;
    if (stage + 1 == m_stages.size()) {
        for (int lane = 0; lane < group.count; ++lane) m_receiver(EndOf(group, lane, m_stages[stage].to));
        return;
    }
    LaneGroup<Real>& next = m_stages[stage + 1].group;
    for (int lane = 0; lane < group.count; ++lane) {
        CopyLane(group, lane, next, next.count++);
        // Run empties the next group before it returns, so the remaining lanes fill it from 0
        // again.
        if (next.count == GROUP_LANES) Run(stage + 1);
    }
}

template class LanePipeline<double>;
template class LanePipeline<floatexp>;
