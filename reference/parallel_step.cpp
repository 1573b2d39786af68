#include "reference/parallel_step.h"

ParallelStep::ParallelStep(complex<FixedFloat>& z, const complex<FixedFloat>& c, int processors)
    : m_z(z),
      m_c(c),
      m_squares({
                    [this] { m_sumSquare = (m_z.re + m_z.im).Square(); },
                    [this] { m_xx = m_z.re.Square(); },
                    [this] { m_yy = m_z.im.Square(); },
                },
                processors) {}

void ParallelStep::Advance() {
    m_squares.RunRound();
    m_z.re = m_xx - m_yy + m_c.re;
    m_z.im = m_sumSquare - m_xx - m_yy + m_c.im;
}
