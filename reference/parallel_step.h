#pragma once

#include "numeric/complex.h"
#include "numeric/fixed_float.h"
#include "util/side_threads.h"

// Below this many limbs the hand-over costs more than the side threads gain; bench_orbit shows where.
constexpr int MIN_PARALLEL_LIMBS = 300;

// The Mandelbrot step of power 2 with its three squarings side by side. It gives the limbs that ReferenceStep gives.
// The sums that combine the squares stay with the caller: they take less time than a hand-over.
class ParallelStep {
public:
    // Works on the caller's Z and C, which must outlive it.
    ParallelStep(complex<FixedFloat>& z, const complex<FixedFloat>& c, int processors = ProcessorCount());

    void Advance();

private:
    complex<FixedFloat>& m_z;
    const complex<FixedFloat>& m_c;
    FixedFloat m_xx, m_yy, m_sumSquare;
    SideThreads m_squares;  // last, so that the threads end before the values they write
};
