#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <utility>

#include "engine/fractal_engine.h"
#include "engine/pixel_storages.h"
#include "engine/smooth_fraction.h"
#include "render/series_values.h"

namespace {

// A pixel between two equal neighbours, at pos − pair and pos + pair, is guessed. The first pair that fits decides.
constexpr PixelPos NEIGHBOUR_PAIRS[] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

// Work is reckoned in iterations. The counters and the colouring are shared by all workers, so each touches them only
// every so often: after a thousand cheap pixels or a single dear one.
constexpr int WORK_PER_PIXEL = 100;
constexpr int WORK_BETWEEN_REPORTS = 100'000;

// With Mirror on, a pixel has two writers: its own worker and its partner's. They meet at one of these.
std::array<std::mutex, 64> g_mirrorLocks;

}  // namespace

// One task of a render: takes pixels from the queue and recolours, guesses or computes them.
class FractalEngine::PixelWorker {
public:
    PixelWorker(FractalEngine& engine, const StorageRules& rules)
        : m_engine(engine), m_plan(engine.m_plan), m_rules(rules), m_coloring(engine.CurrentColoring()) {}

    template <class Real>
    PixelLoop<Real> Loop(const Real* refRe, const Real* refIm, double deltaScale = 1) const {
        return {.formula = m_plan.formula,
                .binomial = m_engine.m_binomial,
                .refRe = refRe,
                .refIm = refIm,
                .glitchThreshold = m_engine.m_glitchThreshold.data(),
                .start = m_start,
                .limit = static_cast<int>(std::min<std::int64_t>(m_plan.maxIterations, m_engine.m_refLength)),
                .bailoutSquared = m_plan.bailoutSquared,
                .cutGlitchesShort = !m_engine.m_referencesExhausted,
                .deltaScale = deltaScale};
    }

    template <class Real, class Stored>
    PixelOffsets<Real> Offsets(const Stored* dx, const Stored* dy) const {
        return {std::span(dx, m_engine.m_width), std::span(dy, m_engine.m_height), m_engine.m_rotateCos,
                m_engine.m_rotateSin};
    }

    PixelReceiver Receiver() {
        return [this](const PixelEnd& end) { Finish(end); };
    }

    template <class Storage>
    void Run(Storage storage) {
        std::shared_lock inCoarsePasses(m_engine.m_coarsePasses);
        while (!m_engine.m_stop) {
            const PixelQueue::Run run = m_engine.m_pixelQueue.NextRun(m_rules.runLength);
            if (run.pixels.empty()) break;
            if (run.blockSize != m_blockSize) storage.Drain();
            m_blockSize = run.blockSize;
            if (m_blockSize == 1 && inCoarsePasses) AwaitCoarsePasses(inCoarsePasses);
            Start(storage, run.pixels);
        }
        storage.Drain();
        Report();
    }

private:
    // Guesses rest on the pixels of the coarse passes, and the other workers still hold many of those.
    void AwaitCoarsePasses(std::shared_lock<std::shared_mutex>& inCoarsePasses) {
        Report();
        inCoarsePasses.unlock();
        const std::unique_lock allHaveLeft(m_engine.m_coarsePasses);
    }

    template <class Storage>
    void Start(Storage& storage, std::span<const PixelPos> pixels) {
        m_positions.clear();
        m_deltas.clear();
        for (const PixelPos pos : pixels) {
            if (IsLeftToMirror(pos)) continue;
            if (const auto lock = LockIfMirrored(pos); Recolor(pos) || Guess(pos)) continue;
            m_positions.push_back(pos);
            m_deltas.push_back(storage.TrueOffset(pos));
            if (m_engine.m_seedDelta) m_deltas.back() += *m_engine.m_seedDelta;
        }
        if (m_engine.m_approxSkip > 0) ApplySeries(m_engine.m_approxRe, m_engine.m_approxIm, m_deltas);
        for (std::size_t i = 0; i < m_positions.size(); ++i) storage.Add(m_positions[i], m_deltas[i]);
    }

    bool IsLeftToMirror(PixelPos pos) const {
        return m_rules.skipsMirroredRows && m_plan.mirror && pos.y > m_engine.m_height / 2;
    }

    std::unique_lock<std::mutex> LockIfMirrored(PixelPos pos) const {
        if (!m_plan.mirror) return {};
        const int leftColumn = std::min(pos.x, m_engine.m_width - 1 - pos.x);
        return std::unique_lock(g_mirrorLocks[leftColumn % g_mirrorLocks.size()]);
    }

    int IterationAt(PixelPos pos) const { return m_engine.m_iterationMap.Get(pos.x, pos.y); }
    float FractionAt(PixelPos pos) const { return m_engine.m_fractionMap.Get(pos.x, pos.y); }
    PixelWord ColorAt(PixelPos pos) const { return m_engine.m_dibBits.Get(pos.x, pos.y); }

    bool Recolor(PixelPos pos) {
        const int iteration = IterationAt(pos);
        if (iteration == PIXEL_NOT_COMPUTED) return false;
        m_engine.ColorPixel(*m_coloring, iteration, FractionAt(pos), pos.x, pos.y);
        if (m_rules.mirrorsKnown) Mirror(pos);
        Account(0);
        return true;
    }

    bool Guess(PixelPos pos) {
        if (m_blockSize > 1) return false;
        const PixelMap<int>& map = m_engine.m_iterationMap;
        for (const PixelPos pair : NEIGHBOUR_PAIRS) {
            const PixelPos first{pos.x - pair.x, pos.y - pair.y}, second{pos.x + pair.x, pos.y + pair.y};
            if (!map.Contains(first.x, first.y) || !map.Contains(second.x, second.y)) continue;
            const int iteration = IterationAt(first);
            if (iteration == PIXEL_NOT_COMPUTED || iteration != IterationAt(second)) continue;

            const auto fraction = static_cast<float>((double{FractionAt(first)} + FractionAt(second)) * 0.5);
            Publish(pos, {iteration, fraction},
                    ToPixelWord(MeanColor(ToColor(ColorAt(first)), ToColor(ColorAt(second)))));
            Mirror(pos);
            ++m_done;
            ++m_guessed;
            Account(0);
            return true;
        }
        return false;
    }

    void Finish(PixelEnd end) {
        if (end.iteration == m_engine.m_refLength) end.glitched = true;  // it has outlived the reference
        if (m_rules.endsBeforeLastStep && end.iteration < m_plan.maxIterations) ++end.iteration;
        // While the pixel was under way, the copy of its partner may have arrived.
        if (const auto lock = LockIfMirrored(end.pos); !lock || IterationAt(end.pos) == PIXEL_NOT_COMPUTED) Store(end);
        ++m_done;
        Account(end.iteration - m_start);
    }

    void Store(const PixelEnd& end) {
        const PixelPos pos = end.pos;
        if (m_rules.paintsInsideBlack && end.iteration == m_plan.maxIterations) {
            Publish(pos, {end.iteration, 0}, ToPixelWord({}));
            if (m_rules.mirrorsInside) Mirror(pos);
        } else {
            m_engine.PublishPixel(*m_coloring, ValueOf(end), pos.x, pos.y);
            Mirror(pos);
        }
        if (m_blockSize > 1 && (!end.glitched || m_engine.m_showGlitches)) FillBlock(pos);
    }

    PixelValue ValueOf(const PixelEnd& end) const {
        if (end.glitched && m_engine.m_referencesExhausted) return {end.iteration, FractionAt(end.pos)};
        if (end.glitched) return {m_plan.maxIterations - 1, GLITCH_FRACTION};
        if (end.iteration == m_plan.maxIterations) return {end.iteration, 0};
        return SmoothValue(m_plan, end);
    }

    void Publish(PixelPos pos, PixelValue value, PixelWord color) { m_engine.PublishPixel(value, color, pos.x, pos.y); }

    void Mirror(PixelPos pos) {
        if (m_plan.mirror) m_engine.MirrorPixel(*m_coloring, pos.x, pos.y);
    }

    // Until finer passes reach them, the pixels right of and below a coarse one show its colour. A finer pass may be
    // finishing one of them meanwhile; whichever of the two sees the other's work afterwards puts its own colour back.
    void FillBlock(PixelPos corner) {
        const PixelWord color = ColorAt(corner);
        const int right = std::min(corner.x + m_blockSize, m_engine.m_width - 1);
        const int bottom = std::min(corner.y + m_blockSize, m_engine.m_height - 1);
        for (int x = corner.x; x < right; ++x) {
            for (int y = corner.y; y < bottom; ++y) {
                if (IterationAt({x, y}) != PIXEL_NOT_COMPUTED) continue;
                m_engine.m_dibBits.SetInTurn(x, y, color);
                if (const int done = m_engine.m_iterationMap.GetInTurn(x, y); done != PIXEL_NOT_COMPUTED) {
                    m_engine.ColorPixel(*m_coloring, done, FractionAt({x, y}), x, y);
                }
            }
        }
    }

    void Account(int iterations) {
        m_unreportedWork += std::int64_t{iterations} + WORK_PER_PIXEL;
        if (m_unreportedWork >= WORK_BETWEEN_REPORTS) Report();
    }

    void Report() {
        m_engine.m_pixelsDone += std::exchange(m_done, 0);
        m_engine.m_pixelsGuessed += std::exchange(m_guessed, 0);
        m_coloring = m_engine.CurrentColoring();
        m_unreportedWork = 0;
    }

    FractalEngine& m_engine;
    const RenderPlan& m_plan;
    const StorageRules m_rules;
    const int m_start = std::max(m_engine.m_approxSkip - 1, 0);
    std::shared_ptr<const Coloring> m_coloring;
    int m_blockSize = 0;  // of the pass that the pixels under way belong to

    // The pixels of the current run that have to be iterated, and their first deltas.
    std::vector<PixelPos> m_positions;
    std::vector<complex<floatexp>> m_deltas;

    int m_done = 0;
    int m_guessed = 0;
    std::int64_t m_unreportedWork = 0;
};

void FractalEngine::MandelCalcDouble(int /*firstColumn*/, int /*endColumn*/) {
    PixelWorker worker(*this, DoubleStorage::RULES);
    const auto loop = worker.Loop(m_refReDouble.data(), m_refImDouble.data(), m_deltaScale);
    worker.Run(DoubleStorage{worker.Offsets<double>(m_dxDouble.data(), m_dyDouble.data()),
                             m_deltaScale,
                             m_deltaScaleExp,
                             {loop, m_stop, worker.Receiver()}});
}

void FractalEngine::MandelCalcLD(int /*firstColumn*/, int /*endColumn*/) {
    PixelWorker worker(*this, LDStorage::RULES);
    const auto loop = worker.Loop(m_refReLD.get(), m_refImLD.get());
    worker.Run(LDStorage(worker.Offsets<Extended>(m_dxLD.get(), m_dyLD.get()), loop, m_stop, worker.Receiver()));
}

void FractalEngine::MandelCalcFloatExp(int /*firstColumn*/, int /*endColumn*/) {
    PixelWorker worker(*this, FloatExpStorage::RULES);
    const auto loop = worker.Loop(m_refReFloatExp.data(), m_refImFloatExp.data());
    worker.Run(FloatExpStorage{worker.Offsets<floatexp>(m_dxFloatExp.data(), m_dyFloatExp.data()),
                               {loop, m_stop, worker.Receiver()}});
}

void FractalEngine::MirrorPixel(const Coloring& coloring, int x, int y) {
    const int partnerX = m_width - 1 - x, partnerY = m_height - 1 - y;
    if (partnerY < y) return;
    PublishPixel(coloring, {m_iterationMap.Get(x, y), m_fractionMap.Get(x, y)}, partnerX, partnerY);
}

void FractalEngine::PublishPixel(const Coloring& coloring, PixelValue value, int x, int y) {
    PublishPixel(value, ColorOf(coloring, value.iteration, value.fraction, x, y), x, y);
}

// Publish the iteration last: a neighbour that guesses from it also reads the fraction and colour. A coarser pass that
// fills the pixel's block meanwhile may paint over the colour (see FillBlock); whichever sees the other puts it back.
void FractalEngine::PublishPixel(PixelValue value, std::optional<PixelWord> color, int x, int y) {
    m_fractionMap.Set(x, y, value.fraction);
    if (color) m_dibBits.Set(x, y, *color);
    m_iterationMap.SetInTurn(x, y, value.iteration);
    if (color && m_dibBits.GetInTurn(x, y) != *color) m_dibBits.Set(x, y, *color);
}

void WorkerEntryDouble(RenderTask* task) try {
    task->engine->MandelCalcDouble(task->firstColumn, task->endColumn);
} catch (const std::bad_alloc&) {
    throw;  // has a text of its own, which tells the user what to change
} catch (...) {
    task->engine->FailRender("Krash - 1");
}

void WorkerEntryLD(RenderTask* task) {
    task->engine->MandelCalcLD(task->firstColumn, task->endColumn);
}

void WorkerEntryFloatExp(RenderTask* task) {
    task->engine->MandelCalcFloatExp(task->firstColumn, task->endColumn);
}
