/*
 * Takes Z to Z² + C in two rounds of threads. The first fills the three squares from m_z and the
 * second overwrites m_z from them, so the first must be complete before the second starts.
 */
#include "reference/parallel_step.h"

ParallelStep::ParallelStep(complex<FixedFloat>& z, const complex<FixedFloat>& c, int processors)
    : m_z(z),
      m_c(c),
      m_squares({[this] { ReferenceSquareThread(Square::Sum); }, [this] { ReferenceSquareThread(Square::X); },
                 [this] { ReferenceSquareThread(Square::Y); }},
                processors),
      // The two threads of the squares go on spinning meanwhile.
      m_combines({[this] { ReferenceCombineThread(Combine::NewY); }, [this] { ReferenceCombineThread(Combine::NewX); }},
                 processors - 2) {}

void ParallelStep::Advance() {
    m_squares.RunRound();
    m_combines.RunRound();
}

void ParallelStep::ReferenceSquareThread(Square mode) {
    switch (mode) {
        case Square::Sum: m_sumSquare = (m_z.re + m_z.im).Square(); break;
        case Square::X: m_xx = m_z.re.Square(); break;
        case Square::Y: m_yy = m_z.im.Square(); break;
    }
}

// Each task writes its own part of m_z and reads only the squares and C, so neither depends on
// which ends first.
void ParallelStep::ReferenceCombineThread(Combine mode) {
    switch (mode) {
        // (x + y)² − x² − y² is 2xy: for Z = 2 + i that is 9 − 4 − 1 = 4.
        case Combine::NewY: m_z.im = m_sumSquare - m_xx - m_yy + m_c.im; break;
        case Combine::NewX: m_z.re = m_xx - m_yy + m_c.re; break;
    }
}
