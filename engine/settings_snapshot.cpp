/*
 * Saves the settings to a parameter file plus an in-memory copy, and puts them back. On the way
 * back the file is opened first and the copied values are written over what it loaded, so the
 * order of these steps matters. The picture is then recoloured from the restored values.
 */
#include "engine/settings_snapshot.h"

#include <utility>

#include "engine/fractal_engine.h"

namespace {

// Addresses, so that one table serves both reading and writing. The position here is the index in
// the snapshot's array, whose size the assertion ties to this list.
constexpr std::array VIEW_SETTINGS{&g_rotate,   &g_realWeight, &g_imagWeight, &g_factorAR,
                                   &g_factorAI, &g_seedR,      &g_seedI};
static_assert(VIEW_SETTINGS.size() == std::tuple_size_v<decltype(SettingsSnapshot::viewSettings)>);

}  // namespace

SettingsSnapshot FractalEngine::TakeSnapshot(const std::filesystem::path& file) const {
    SettingsSnapshot snapshot{
        .file = !file.empty() && SaveParameterFile(file) ? file : std::filesystem::path(),
        .keyColors = m_keyColors,
        .keyColorCount = m_keyColorCount,
        .colorSeed = m_colorSeed,
        .colorMethod = m_colorMethod,
        .iterDiv = m_iterDiv,
        .colorOffset = m_colorOffset,
        .smooth = m_smooth,
        .inverseSmooth = m_inverseSmooth,
        .multiColor = m_multiColor,
        .waves = m_multiColors,
        .slopes = m_slopes,
        .texture = m_texture,
        .ratio = m_ratio,
        .image = {0, 0, m_width, m_height},
    };
    for (std::size_t i = 0; i < VIEW_SETTINGS.size(); ++i) snapshot.viewSettings[i] = *VIEW_SETTINGS[i];
    return snapshot;
}

void FractalEngine::RestoreSnapshot(const SettingsSnapshot& snapshot) {
    // Read before the file is opened, since that may replace m_maxIterations.
    const int renderedIterations = m_maxIterations;
    if (OpenParameterFile(snapshot.file, true)) {
        // After a change of image size the current ratio stays. Without the file, neither the
        // ratio nor the view settings are restored.
        if (snapshot.image == Rect{0, 0, m_width, m_height}) m_ratio = snapshot.ratio;
        for (std::size_t i = 0; i < VIEW_SETTINGS.size(); ++i) *VIEW_SETTINGS[i] = snapshot.viewSettings[i];
    }

    m_keyColors = snapshot.keyColors;
    m_keyColorCount = snapshot.keyColorCount;
    m_colorSeed = snapshot.colorSeed;
    m_colorMethod = snapshot.colorMethod;
    m_iterDiv = snapshot.iterDiv;
    m_colorOffset = snapshot.colorOffset;
    m_smooth = snapshot.smooth;
    m_inverseSmooth = snapshot.inverseSmooth;
    m_multiColor = snapshot.multiColor;
    m_multiColors = snapshot.waves;
    // The setters are used here because they also recompute the slope's sine and cosine and drop
    // the old texture's bits.
    SetSlopes(snapshot.slopes);
    SetTexture(snapshot.texture);

    // The inside of the picture on show is known by the iterations that it was rendered with.
    const int restoredIterations = std::exchange(m_maxIterations, renderedIterations);
    ApplyColors();
    m_maxIterations = restoredIterations;
}
