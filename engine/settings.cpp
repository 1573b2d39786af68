/*
 * Setters that bring each value into its range and refresh whatever is derived from it: the
 * bailout's square, the slope direction, the deep zoom threshold. Changing such a member directly
 * would leave its derived values stale. Input out of range is clamped, wrapped or refused,
 * depending on the setter.
 */
#include <algorithm>
#include <cmath>

#include "engine/fractal_engine.h"

namespace {

constexpr int MAX_POWER = 70;
// A parameter file may bring one more.
constexpr int MAX_ADDED_WAVES = 29;

}  // namespace

void FractalEngine::SetFractalType(int type) {
    m_fractalType = type;
    const int highestPower = type <= 2 ? 3 : 2;
    // A power above the type's limit falls back to 2, not to the limit: type 1 keeps 3 but turns 5
    // into 2. Type 0 keeps its power.
    if (type > 0 && m_power > highestPower) m_power = 2;
    ChooseDeepThreshold();
}

void FractalEngine::SetPower(int power) {
    m_power = std::clamp(power, 2, MAX_POWER);
    ChooseDeepThreshold();
}

void FractalEngine::ChooseDeepThreshold() const {
    // The defaults of 300, 400 and 600 lie above the limit, so a threshold set here keeps
    // following type and power, while a forced one stays.
    if (g_longDoubleThreshold > FORCED_THRESHOLD_LIMIT) {
        g_longDoubleThreshold = DefaultLongDoubleThreshold(m_fractalType, m_power);
    }
}

Formula FractalEngine::GetFormula() const {
    // Filled by position from members and globals. Six neighbours are doubles, so a changed field
    // order in Formula would still compile and mix them up.
    return {m_fractalType, m_power, g_factorAR, g_factorAI, g_seedR, g_seedI, g_realWeight, g_imagWeight};
}

void FractalEngine::SetSmoothMethod(SmoothMethod method) {
    if (method != SmoothMethod::HighBailout && method != SmoothMethod::Bailout2) return;
    m_smoothMethod = method;
    m_bailout = method == SmoothMethod::HighBailout ? 100 : 2;
    m_bailoutSquared = m_bailout * m_bailout;
}

void FractalEngine::SetMaxReferences(int count) {
    m_maxReferences = std::clamp(count, 0, MAX_REFERENCES);
}

void FractalEngine::SetApproxTerms(int count) {
    // The render has to end first, because SeriesApproximation writes the same two vectors.
    EndRender();
    m_approxTerms = std::clamp(count, 1, MAX_APPROX_TERMS);
    m_approxRe.assign(m_approxTerms, {});
    m_approxIm.assign(m_approxTerms, {});
}

void FractalEngine::SetIterDiv(double divisor) {
    // The comparison also refuses NaN; the old divisor then stays.
    if (divisor > 0) m_iterDiv = divisor;
}

void FractalEngine::SetColorOffset(int offset) {
    // The remainder of a negative number is negative in C++, hence the second step: -1 becomes
    // PALETTE_SIZE - 1.
    m_colorOffset = (offset % PALETTE_SIZE + PALETTE_SIZE) % PALETTE_SIZE;
}

void FractalEngine::SetSlopes(const SlopeSettings& slopes) {
    m_slopes = slopes;
    m_slopes.power = std::max(slopes.power, 1);
    m_slopes.ratio = std::max(slopes.ratio, 0);
    const double radians = slopes.angle * g_pi / 180;
    m_slopeCos = std::cos(radians);
    m_slopeSin = std::sin(radians);
}

void FractalEngine::SetTexture(const TextureSettings& texture) {
    m_texture = texture;
    // Drops the bits that belong to the previous texture.
    m_textureBits.reset();
}

std::optional<MultiColorEntry> FractalEngine::GetMultiColorEntry(int index) const {
    if (index < 0 || index >= GetMultiColorCount()) return std::nullopt;
    return m_multiColors[index];
}

bool FractalEngine::AddMultiColorEntry(const MultiColorEntry& entry) {
    if (GetMultiColorCount() >= MAX_ADDED_WAVES) return false;
    m_multiColors.push_back(entry);
    return true;
}

bool FractalEngine::SetMultiColorEntry(int index, const MultiColorEntry& entry) {
    if (index < 0 || index >= GetMultiColorCount()) return false;
    m_multiColors[index] = entry;
    return true;
}

bool FractalEngine::RemoveMultiColorEntry(int index) {
    if (index < 0 || m_multiColors.empty()) return false;
    // An index past the end removes the last entry, unlike in the getter and setter, which refuse
    // it: index 7 of three entries erases entry 2.
    m_multiColors.erase(m_multiColors.begin() + std::min(index, GetMultiColorCount() - 1));
    return true;
}
