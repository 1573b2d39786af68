#include <algorithm>

#include "engine/fractal_engine.h"
#include "platform/threads.h"
#include "reference/reference_point.h"

namespace {

constexpr int MIDDLE_STEP = 2;
constexpr int TASKS_PER_PROCESSOR = 4;

// From this power on floatexp takes the place of the 80-bit path.
constexpr int FIRST_FLOATEXP_POWER = 8;

// Beyond this zoom exponent the deltas of the double path are scaled up by whole decades.
constexpr int MAX_UNSCALED_EXPONENT = 300;

// In half view heights. From farther away the 53 bits of a delta no longer place its pixel well.
constexpr double MAX_REUSE_DISTANCE = 1e8;
// An orbit serves views this many decades deeper than its own; its guard digits last that long.
constexpr int MAX_REUSE_DECADES = 8;

floatexp ToFloatExp(const FixedFloat& value) {
    return floatexp().setFixedFloat(value);
}

}  // namespace

void RenderThreadProc(FractalEngine* engine) {
    try {
        engine->RenderJob();
    } catch (...) {
        engine->FailRender(std::current_exception());
    }
    engine->FinishRender();
}

void FractalEngine::RenderJob() {
    const ReferenceStorage storage = ChooseStorage();
    m_pixelQueue.Build(MIDDLE_STEP, m_width, m_height, &m_stop);
    m_approxRect = {0, 0, m_width, m_height};
    m_approxSkip = 0;
    ReleaseDeltas();

    TakeSeedOutOfOrbit();
    ProvideOrbit(storage);
    switch (storage) {
        case ReferenceStorage::Double: return RenderDouble();
        case ReferenceStorage::LongDouble: return RenderLD();
        case ReferenceStorage::FloatExp: return RenderFloatExp();
    }
}

void FractalEngine::FinishRender() {
    const bool stopped = m_stop.exchange(false);
    m_renderMode = RenderMode::Full;
    // First, so that whoever receives the message finds the engine idle.
    m_running = false;
    if (!m_quiet) m_notifyWindow.Post({WM_RENDER_DONE, stopped, m_renderSerial});
}

ReferenceStorage FractalEngine::ChooseStorage() const {
    if (m_zoomExponent < m_plan.longDoubleThreshold) return ReferenceStorage::Double;
    const bool library = g_xprecStatus == XprecStatus::Loaded && m_zoomExponent <= m_plan.floatExpThreshold &&
                         m_plan.formula.power < FIRST_FLOATEXP_POWER;
    return library ? ReferenceStorage::LongDouble : ReferenceStorage::FloatExp;
}

void FractalEngine::PlaceReference(const std::optional<ImagePoint>& point) {
    if (m_zoomExponent < g_minReferenceExponent) {
        m_referenceRe = 0;
        m_referenceIm = 0;
    } else if (point) {
        // In the steps of the deltas, so that the pixel under the reference is at distance 0 and cannot glitch again.
        m_referenceRe = (m_rStop - m_rStart) * point->x * (1.0 / m_width) + m_rStart;
        m_referenceIm = (m_iStop - m_iStart) * point->y * (1.0 / m_height) + m_iStart;
    } else {
        m_referenceRe = m_centerRe;
        m_referenceIm = m_centerIm;
    }
}

bool FractalEngine::CanReuseOrbit(ReferenceStorage storage) const {
    if (!m_plan.reuseReference || !m_orbit || m_zoomExponent < g_minReferenceExponent) return false;
    const bool same = m_orbit->storage == storage && m_orbit->formula == m_plan.formula &&
                      m_orbit->re == m_referenceRe.ToText() && m_orbit->im == m_referenceIm.ToText();
    const bool escaped = m_refLength < m_orbit->maxIterations;
    const bool longEnough = escaped || m_plan.maxIterations <= m_orbit->maxIterations;
    const bool preciseEnough = m_zoomExponent <= m_orbit->zoomExponent + MAX_REUSE_DECADES;

    const floatexp reach = ToFloatExp(m_halfHeight) * MAX_REUSE_DISTANCE;
    const auto near = [&](const FixedFloat& center, const FixedFloat& reference) {
        const FixedFloat distance = center - reference;
        const auto limbs = distance.Limbs();
        return std::all_of(limbs.begin(), limbs.end(), [](auto limb) { return limb == 0; }) ||
               Abs(ToFloatExp(distance)) < reach;
    };
    return same && longEnough && preciseEnough && near(m_centerRe, m_referenceRe) && near(m_centerIm, m_referenceIm);
}

// A shallow view has only the reference point 0, whose orbit from a seed may escape and leave the whole set glitched.
// From 0 it never does, so there the seed's first step goes into the pixels' deltas instead.
void FractalEngine::TakeSeedOutOfOrbit() {
    Formula& formula = m_plan.formula;
    m_seedDelta.reset();
    if (m_zoomExponent >= g_minReferenceExponent || (formula.seedR == 0 && formula.seedI == 0)) return;

    ReferencePoint origin(formula, {}, m_stop);
    origin.Advance();
    m_seedDelta = origin.Value();
    formula.seedR = formula.seedI = 0;
}

void FractalEngine::ProvideOrbit(ReferenceStorage storage) {
    if (m_stop || CanReuseOrbit(storage)) return;
    ReleaseOrbit();
    if (m_renderMode != RenderMode::ExtraReference) PlaceReference(std::nullopt);

    switch (storage) {
        case ReferenceStorage::Double: ReferenceOrbitDouble(); break;
        case ReferenceStorage::LongDouble: ReferenceOrbitLD(); break;
        case ReferenceStorage::FloatExp: ReferenceOrbitFloatExp(); break;
    }
    if (m_stop) return;
    m_orbit = {storage,        m_plan.formula,         m_plan.maxIterations,
               m_zoomExponent, m_referenceRe.ToText(), m_referenceIm.ToText()};
}

void FractalEngine::ReleaseOrbit() {
    m_orbit.reset();
    m_refReDouble = {};
    m_refImDouble = {};
    m_refReLD.reset();
    m_refImLD.reset();
    m_refReFloatExp = {};
    m_refImFloatExp = {};
    m_glitchThreshold = {};
}

void FractalEngine::ReleaseDeltas() {
    m_dxDouble.clear();
    m_dyDouble.clear();
    m_dxLD.reset();
    m_dyLD.reset();
    m_dxFloatExp.clear();
    m_dyFloatExp.clear();
    m_deltaScaleExp = 0;
    m_deltaScale = 1;
}

template <class Deltas, class Convert>
void FractalEngine::FillDeltas(Deltas& columns, Deltas& rows, const Convert& convert) const {
    const auto fill = [&](Deltas& deltas, const FixedFloat& start, const FixedFloat& stop, const FixedFloat& reference,
                          int pixels) {
        const FixedFloat step = (stop - start) * (1.0 / pixels);
        FixedFloat position = start;
        for (int i = 0; i < pixels && !m_stop; ++i) {
            deltas[i] = convert(position - reference);
            position += step;
        }
    };
    fill(columns, m_rStart, m_rStop, m_referenceRe, m_width);
    fill(rows, m_iStart, m_iStop, m_referenceIm, m_height);
}

void FractalEngine::RenderDouble() {
    m_deltaScaleExp = std::max(m_zoomExponent - MAX_UNSCALED_EXPONENT, 0);
    for (int decade = 0; decade < m_deltaScaleExp; ++decade) m_deltaScale *= 0.1;

    m_dxDouble.resize(m_width);
    m_dyDouble.resize(m_height);
    FillDeltas(m_dxDouble, m_dyDouble, [this](const FixedFloat& delta) { return delta.ToDouble(m_deltaScaleExp); });
    RenderPixels(ReferenceStorage::Double, WorkerEntryDouble);
}

void FractalEngine::RenderLD() {
    m_dxLD = AllocateSlots(m_width);
    m_dyLD = AllocateSlots(m_height);
    FillDeltas(m_dxLD, m_dyLD, [](const FixedFloat& delta) {
        const auto limbs = delta.Limbs();
        LDSlot slot;
        g_xprecBinding.ConvertFromFixedFloat(&slot, static_cast<int>(limbs.size()), limbs.data(), delta.IsNegative());
        return slot;
    });
    RenderPixels(ReferenceStorage::LongDouble, WorkerEntryLD);
}

void FractalEngine::RenderFloatExp() {
    m_dxFloatExp.resize(m_width);
    m_dyFloatExp.resize(m_height);
    FillDeltas(m_dxFloatExp, m_dyFloatExp, ToFloatExp);
    RenderPixels(ReferenceStorage::FloatExp, WorkerEntryFloatExp);
}

void FractalEngine::RenderPixels(ReferenceStorage storage, void (*worker)(RenderTask*)) {
    // A stop may have left the queue, the orbit, the deltas or the series half made.
    if (m_stop) return;
    SeriesApproximation(storage);
    if (m_stop) return;

    const int taskCount = RenderTaskCount();
    // Every task takes its pixels from the one queue, so its columns are only its share: one even split serves all
    // paths.
    const auto columnOf = [&](std::int64_t task) { return static_cast<int>(task * m_width / taskCount); };
    for (int i = 0; i < taskCount; ++i) {
        m_workers.AddJob([this, worker, task = RenderTask{columnOf(i), columnOf(i + 1), this}]() mutable {
            try {
                worker(&task);
            } catch (...) {
                FailRender(std::current_exception());
            }
        });
    }
    // Any one task empties the queue, so the threads that the system refused are missed only if pixels are left.
    const WorkerPool::Outcome outcome = m_workers.Run();
    m_workers.Clear();
    if (outcome != WorkerPool::Outcome::Finished && !m_stop && m_pixelQueue.Next()) {
        FailRender("The render has failed: no thread could be started.");
    }
}

int FractalEngine::RenderTaskCount() {
    const int processors = ProcessorCount();
    return processors < 2 ? 1 : TASKS_PER_PROCESSOR * processors;
}
