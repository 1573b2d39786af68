#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "numeric/complex.h"
#include "platform/processor.h"
#include "render/lane_kernels.h"

// Iterates pixels in vector lanes, for one thread. Real is double or floatexp.
//
// Pixels run in lockstep, so that one reference value serves all lanes. To keep the lanes full although pixels end at
// very different times, the orbit is cut into stages of growing length. Pixels wait at the start of a stage until they
// fill a group, and so the few that last long travel on with the survivors of later groups.
template <class Real>
class LanePipeline {
public:
    // Once `stop` is set, the pixels under way are abandoned.
    LanePipeline(const PixelLoop<Real>& loop, const std::atomic<bool>& stop, PixelReceiver receiver,
                 VectorWidth width = WidestVectorWidth());

    // The receiver learns of the pixel's end during this call, a later one, or Drain.
    void Add(PixelPos pos, const complex<Real>& delta, const complex<Real>& dc);
    // Finishes every pixel that still waits.
    void Drain();

private:
    struct Stage {
        int from = 0;
        int to = 0;
        LaneGroup<Real> group;
    };

    void Run(std::size_t stage);
    void Attend(LaneGroup<Real>& group, Advance advance);
    void PassOn(std::size_t stage);

    PixelLoop<Real> m_loop;
    const std::atomic<bool>& m_stop;
    PixelReceiver m_receiver;
    VectorWidth m_width;
    std::vector<Stage> m_stages;
};
