#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <tuple>
#include <utility>

#include "engine/fractal_engine.h"

using namespace std::chrono_literals;

namespace {

// Both maps, the pixel buffer, the bitmap, the queue, and the copies that searching, reusing or saving make.
constexpr std::uint64_t BYTES_PER_PIXEL = 32;

// The perturbation steps are written out up to this power.
constexpr int HIGHEST_WRITTEN_POWER = 10;

// Between this factor and 1 so few pixels would be new that resampling could only blur the picture.
constexpr double MAX_RESAMPLED_FACTOR = 0.8;

// (p choose 1) … (p choose p − 1)
std::vector<double> Binomials(int power) {
    std::vector<long double> row(power + 1);
    row[0] = 1;
    for (int n = 1; n <= power; ++n) {
        for (int k = n; k > 0; --k) row[k] += row[k - 1];
    }
    return {row.begin() + 1, row.end() - 1};
}

// For each column (or row) of a view zoomed out about `center`, the one of the old view that supplies it, or −1. The
// outermost lines of the shrunk image are left out.
std::vector<int> ResampledLines(int count, int center, double factor) {
    std::vector<int> sources(count, -1);
    const int shrunk = static_cast<int>(factor * count);
    const int margin = (count - shrunk) / 2;
    const int middle = count / 2;
    for (int line = 1; line < shrunk - 1; ++line) {
        const double source = static_cast<double>(center) - middle + line / factor;
        if (source >= 0 && source < count) sources[margin + line] = static_cast<int>(source);
    }
    return sources;
}

}  // namespace

bool FractalEngine::CanRender(int width, int height) {
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    return width > 0 && height > 0 && pixels <= INT_MAX && pixels * BYTES_PER_PIXEL <= AvailableMemory();
}

void FractalEngine::StartRender(int width, int height, int maxIterations, const WindowHandle& notify, bool synchronous,
                                bool clearReferences) {
    EndRender();
    if (notify) m_notifyWindow = notify;
    m_maxIterations = maxIterations;
    if (clearReferences) m_usedReferences.clear();
    LaunchRender(RenderMode::Full, width, height, synchronous);
}

void FractalEngine::Stop(bool quiet) {
    m_quiet = quiet;
    EndRender();
    m_quiet = false;
}

void FractalEngine::EndRender() {
    if (!m_renderThread.Busy()) return;
    m_stop = true;
    std::ignore = m_renderThread.Wait();  // the job catches everything itself
    m_stop = false;
}

void FractalEngine::ZoomAt(int x, int y, double factor, int newWidth, int newHeight, bool reuse) {
    Stop(true);
    if (!(factor > 0 && std::isfinite(factor))) factor = 1;
    TakeRotation();
    ImagePoint center = ToImagePoint(x, y, m_width, m_height);
    // The middle pixel of an odd size lies half a pixel off the centre. A sequence or a pan would drift by that at
    // every step, and the pixels that it keeps would not fit the new ones.
    const bool outFromCenter = factor < 1 && x == m_width / 2 && y == m_height / 2;
    if (outFromCenter || factor == 1) center = {center.x + m_width % 2 * 0.5, center.y + m_height % 2 * 0.5};
    const bool whole = MoveView(center, factor);

    const bool sameSize = newWidth == m_iterationMap.Width() && newHeight == m_iterationMap.Height();
    const bool reused = reuse && whole && sameSize && factor <= 1 && ResampleMaps(x, y, factor);
    m_usedReferences.clear();
    LaunchRender(reused ? RenderMode::ReusedImage : RenderMode::Full, newWidth, newHeight, false);
}

bool FractalEngine::ResampleMaps(int x, int y, double factor) try {
    if (factor > MAX_RESAMPLED_FACTOR && factor < 1) return false;
    const std::vector<int> columns = ResampledLines(m_width, x, factor);
    const std::vector<int> rows = ResampledLines(m_height, y, factor);
    PixelMap<int> iterations(m_width, m_height, PIXEL_NOT_COMPUTED);
    PixelMap<float> fractions(m_width, m_height, 0);
    for (int column = 0; column < m_width; ++column) {
        if (columns[column] < 0) continue;
        for (int row = 0; row < m_height; ++row) {
            if (rows[row] < 0) continue;
            iterations.Set(column, row, std::min(m_iterationMap.Get(columns[column], rows[row]), m_maxIterations));
            fractions.Set(column, row, m_fractionMap.Get(columns[column], rows[row]));
        }
    }
    m_iterationMap = std::move(iterations);
    m_fractionMap = std::move(fractions);
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

bool FractalEngine::AddReference(int x, int y, bool setMainReference, bool noMarking) {
    if (m_iterationMap.Empty()) return false;
    // A shallow view has but the one reference, which can still supply the pixels that are missing.
    if (m_zoomExponent < g_minReferenceExponent && !setMainReference && !noMarking) return false;
    EndRender();
    TakeRotation();
    PlaceReference(ToImagePoint(x, y, m_width, m_height));

    const auto iterations = m_iterationMap.Words();
    if (setMainReference) {
        m_iterationMap.Fill(PIXEL_NOT_COMPUTED);
    } else if (!noMarking && m_iterationMap.Contains(x, y)) {
        std::replace(iterations.begin(), iterations.end(), m_iterationMap.Get(x, y), PIXEL_NOT_COMPUTED);
    }
    LaunchRender(RenderMode::ExtraReference, m_width, m_height, false);
    return true;
}

void FractalEngine::TakeRotation() {
    m_rotateCos = std::cos(g_rotate);
    m_rotateSin = std::sin(g_rotate);
}

void FractalEngine::LaunchRender(RenderMode mode, int width, int height, bool synchronous) {
    ++m_renderSerial;
    m_renderMode = mode;
    m_renderFailure.reset();
    try {
        PrepareImage(std::max(width, 1), std::max(height, 1));
        PlanRender();
        if (synchronous) {
            m_notifyWindow.SetTimer(IDT_PROGRESS, 100ms);
            RenderThreadProc(this);
        } else {
            m_running = true;
            m_renderThread.Start([this] { RenderThreadProc(this); });
        }
    } catch (...) {
        FailRender(std::current_exception());
        FinishRender();
    }
}

void FractalEngine::PrepareImage(int width, int height) {
    m_pixelsDone = 0;
    m_pixelsGuessed = 0;
    m_refProgress = 0;
    m_approxProgress = 0;

    // Before anything can stop or fail the render: the counts of the last view must not pass for this one's.
    if (m_renderMode == RenderMode::Full) {
        m_iterationMap.Fill(PIXEL_NOT_COMPUTED);
        m_fractionMap.Fill(0);
    }
    AllocateImage(width, height);
    const auto iterations = m_iterationMap.Words();
    m_pixelsToRender = std::count(iterations.begin(), iterations.end(), PIXEL_NOT_COMPUTED);
}

void FractalEngine::AllocateImage(int width, int height) {
    const auto fits = [&](const auto& part) { return part.Width() == width && part.Height() == height; };
    const bool mapsFit = fits(m_iterationMap) && fits(m_fractionMap);
    const bool pictureFits = fits(m_dibBits) && fits(m_bitmap);
    if (!(mapsFit && pictureFits) && !CanRender(width, height)) throw std::bad_alloc();

    auto iterations = mapsFit ? PixelMap<int>() : PixelMap<int>(width, height, PIXEL_NOT_COMPUTED);
    auto fractions = mapsFit ? PixelMap<float>() : PixelMap<float>(width, height, 0);
    if (!pictureFits) {
        PixelMap<PixelWord> pixels(width, height, ToPixelWord({}));
        m_bitmap = Bitmap(width, height);
        m_dibBits = std::move(pixels);
    }
    if (!mapsFit) {
        m_iterationMap = std::move(iterations);
        m_fractionMap = std::move(fractions);
    }
    m_width = width;
    m_height = height;
}

void FractalEngine::PlanRender() {
    m_maxIterations = std::max(m_maxIterations, 1);
    m_plan = {
        .formula = GetFormula(),
        .maxIterations = m_maxIterations,
        .smoothMethod = m_smoothMethod,
        .bailout = m_bailout,
        .bailoutSquared = m_bailoutSquared,
        .mirror = m_mirror,
        .noApprox = m_noApprox,
        .lowTolerance = m_lowTolerance,
        .autoApproxTerms = m_autoApproxTerms,
        .reuseReference = m_reuseReference,
        // No switch stretches doubles beyond what this formula's loops can scale.
        .longDoubleThreshold = std::min(g_longDoubleThreshold, DefaultLongDoubleThreshold(m_fractalType, m_power)),
        .floatExpThreshold = g_floatExpThreshold,
    };

    if (m_power <= HIGHEST_WRITTEN_POWER) {
        m_binomial.clear();
    } else if (std::ssize(m_binomial) != m_power - 1) {
        m_binomial = Binomials(m_power);
    }
    m_referencesExhausted = std::ssize(m_usedReferences) >= m_maxReferences;
    TakeRotation();
    ChoosePrecision();
    PublishColoring();
}

void FractalEngine::FailRender(const std::string& reason) {
    const std::lock_guard lock(m_mutex);
    if (!m_renderFailure) m_renderFailure = reason;
    m_stop = true;
}

void FractalEngine::FailRender(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        FailRender("There is not enough memory for this image size and number of iterations.");
    } catch (const std::exception& error) {
        FailRender(std::string("The render has failed: ") + error.what());
    } catch (...) {
        FailRender("The render has failed.");
    }
}

std::optional<std::string> FractalEngine::TakeRenderFailure() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_renderFailure, std::nullopt);
}
