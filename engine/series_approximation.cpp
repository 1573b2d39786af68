/*
 * Prepares and runs the search for a series that lets pixels start past the first iterations of
 * the reference orbit. The orbit and the pixel offsets are held in one of three number formats,
 * and ReferenceValue and ProbeOffset turn each into floatexp, so that the search is independent of
 * the storage. The storage passed in must therefore be the one that was filled for this render.
 */
#include "render/series_approximation.h"

#include <utility>

#include "engine/fractal_engine.h"
#include "formulas/fractal_types.h"

namespace {

double SeriesTolerance(const RenderPlan& plan) {
    if (plan.noApprox) return 0;
    return plan.lowTolerance ? 1e-5 : 1e-3;
}

// Goes through the bound library, so long double storage needs a binding whose status is Loaded.
floatexp ReadSlot(const LDSlot& slot) {
    floatexp value;
    g_xprecBinding.ToFloatExp(&slot, &value);
    return value;
}

}  // namespace

void FractalEngine::SeriesApproximation(ReferenceStorage storage) {
    m_approxProgress = 0;
    m_approxSkip = 0;
    if (m_plan.autoApproxTerms) m_approxTerms = AutomaticTermCount(m_pixelsToRender);
    // Cleared ahead of the early return below, so that a render without a series finds zero
    // coefficients in the current term count and a skip of 0, not those of the render before.
    m_approxRe.assign(m_approxTerms, FLOATEXP_ZERO);
    m_approxIm.assign(m_approxTerms, FLOATEXP_ZERO);
    if (m_plan.formula.type > TYPE_MANDELBROT || m_zoomExponent < g_minReferenceExponent || m_stop) return;

    // The orbit callback captures the local storage by reference and must not be called after this
    // method returns.
    SeriesRequest request{.formula = m_plan.formula,
                          .binomial = m_binomial,
                          .terms = m_approxTerms,
                          .tolerance = SeriesTolerance(m_plan),
                          .bailoutSquared = m_plan.bailoutSquared,
                          .maxIterations = m_plan.maxIterations,
                          .orbitLength = m_refLength,
                          .orbit = [&](int index) { return ReferenceValue(storage, index); },
                          .probeOffsets = {},
                          .stop = m_stop,
                          .progress = m_approxProgress};
    const auto probes = ProbePixels(m_approxRect);
    for (int i = 0; i < PROBE_COUNT; ++i) request.probeOffsets[i] = ProbeOffset(storage, probes[i]);

    Series series = FindSeries(request);
    m_approxRe = std::move(series.re);
    m_approxIm = std::move(series.im);
    // With noApprox the search still runs, at tolerance 0, and its coefficients are kept, but no
    // iterations are skipped.
    if (!m_plan.noApprox) m_approxSkip = series.skip;
}

complex<floatexp> FractalEngine::ReferenceValue(ReferenceStorage storage, int index) const {
    if (storage == ReferenceStorage::Double) return {m_refReDouble[index], m_refImDouble[index]};
    if (storage == ReferenceStorage::LongDouble) return {ReadSlot(m_refReLD[index]), ReadSlot(m_refImLD[index])};
    return {m_refReFloatExp[index], m_refImFloatExp[index]};
}

complex<floatexp> FractalEngine::ProbeOffset(ReferenceStorage storage, PixelPos probe) const {
    const auto [x, y] = probe;
    // Offsets in doubles are stored divided by m_deltaScale, which is put back here; the other two
    // formats hold them unscaled.
    if (storage == ReferenceStorage::Double) return m_deltaScale * complex<floatexp>{m_dxDouble[x], m_dyDouble[y]};
    if (storage == ReferenceStorage::LongDouble) return {ReadSlot(m_dxLD[x]), ReadSlot(m_dyLD[y])};
    return {m_dxFloatExp[x], m_dyFloatExp[y]};
}
