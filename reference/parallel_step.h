#pragma once

#include "numeric/complex.h"
#include "numeric/fixed_float.h"
#include "util/side_threads.h"

// Below this many limbs the hand-over costs more than the side threads gain; bench_orbit shows where.
constexpr int MIN_PARALLEL_LIMBS = 300;

// The Mandelbrot step of power 2 as five tasks: three squarings side by side, then the two sums that combine them.
// It gives the limbs that ReferenceStep gives. Each phase finds out for itself whether its hand-over pays.
class ParallelStep {
public:
    // Works on the caller's Z and C, which must outlive it.
    ParallelStep(complex<FixedFloat>& z, const complex<FixedFloat>& c, int processors = ProcessorCount());

    void Advance();

private:
    enum class Square { Sum, X, Y };
    enum class Combine { NewY, NewX };

    // Within a phase no task writes what another reads.
    void ReferenceSquareThread(Square mode);
    void ReferenceCombineThread(Combine mode);

    complex<FixedFloat>& m_z;
    const complex<FixedFloat>& m_c;
    FixedFloat m_xx, m_yy, m_sumSquare;
    // Last, so that the threads end before the values they write.
    SideThreads m_squares;
    SideThreads m_combines;
};
