/*
 * Drives an engine through the operations that a fuzz target needs and stops at the first broken
 * promise through Require. The constructor brings the engine and the global view settings to one
 * fixed start with a small picture loaded. After that, inputs can be applied, the view rendered,
 * its results queried and its location saved and opened again, while State condenses what can be
 * observed into one string. All file traffic goes through a single scratch file.
 */
#include "tests/fuzz/engine_trial.h"

#include <algorithm>
#include <fstream>

#include "platform/files.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/temp_folder.h"

namespace {

// Appends the raw bytes, in the order given. That suits plain values only: of an object that holds
// a pointer it would add the address and not the content. Compared as bytes, a NaN equals itself,
// while 0 and -0 differ.
template <class... Values>
void AppendBytes(std::string& text, const Values&... values) {
    (text.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
}

// These are globals and not members of an engine, so without this the values of one trial could
// reach the next.
void ResetViewSettings() {
    g_longDoubleThreshold = DefaultLongDoubleThreshold(0, 2);
    g_rotate = g_factorAI = g_seedR = g_seedI = 0;
    g_realWeight = g_imagWeight = g_factorAR = 1;
}

}  // namespace

EngineTrial::EngineTrial() : m_engine(std::make_unique<FractalEngine>()) {
    ResetViewSettings();
    // Made once per process, by the first trial, and kept in memory because the scratch file is
    // soon overwritten. It has to follow ResetViewSettings, whose globals the render uses.
    static const std::string map = [] {
        FractalEngine engine;
        engine.StartRender(WIDTH, HEIGHT, engine.GetIterations(), {}, true);
        Require(engine.SaveMapFile(ScratchPath()), "a map can be saved");
        return ReadWholeFile(ScratchPath()).value();
    }();
    Require(m_engine->OpenMapFile(ScratchFile(map)), "a saved map opens");
}

std::string EngineTrial::State() const {
    const FractalEngine& engine = *m_engine;
    std::string state = engine.GetInfoText();
    AppendBytes(state, engine.GetWidth(), engine.GetHeight(), engine.GetRatioHeight(), engine.GetZoomExponent());
    AppendBytes(state, engine.GetFractalType(), engine.GetPower(), engine.GetSmoothMethod(), g_longDoubleThreshold);
    AppendBytes(state, g_rotate, g_realWeight, g_imagWeight, g_factorAR, g_factorAI, g_seedR, g_seedI);
    AppendBytes(state, engine.GetColorMethod(), engine.GetIterDiv(), engine.GetColorOffset(), engine.GetSmooth());
    const SlopeSettings& slopes = engine.GetSlopes();
    AppendBytes(state, slopes.on, slopes.power, slopes.ratio, slopes.angle, engine.GetMultiColor());
    for (const MultiColorEntry& wave : engine.MultiColorEntries()) AppendBytes(state, wave);
    for (const ColorBGR color : engine.KeyColors()) AppendBytes(state, color);
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) AppendBytes(state, engine.GetIterationAt(x, y), engine.GetFractionAt(x, y));
    }
    return state;
}

void EngineTrial::Render() {
    constexpr int WORK = 8000;
    constexpr int MAX_ITERATIONS = 100;
    FractalEngine& engine = *m_engine;
    // Bounds the cost of a trial, since high powers and deep zooms make each iteration dearer.
    // Power 2 at exponent 99 gets 8000 / 200 = 40 iterations; power 70 at exponent 999 would get 0
    // and is raised to 2. The + 1 avoids a division by zero at exponent 0.
    const int affordable = std::clamp(WORK / (engine.GetPower() * (engine.GetZoomExponent() + 1)), 2, MAX_ITERATIONS);

    MessageQueue messages;
    engine.StartRender(WIDTH, HEIGHT, std::min(engine.GetIterations(), affordable), messages.Handle());
    Require(messages.Wait().wParam == 0, "an accepted view renders");
    const PixelPos point = engine.FindGlitchReference().value_or(PixelPos{1, 1});
    // The engine may refuse the reference, for instance when the view is too shallow. No render
    // starts then, and waiting for its message would never end.
    if (engine.AddReference(point.x, point.y)) Require(messages.Wait().wParam == 0, "an extra reference renders");
    // Makes sure that the render has ended before its counts are read and the message queue goes
    // out of scope.
    engine.Stop(true);

    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) Require(engine.GetIterationAt(x, y) >= 0, "a render leaves no pixel out");
    }
}

void EngineTrial::Examine() {
    FractalEngine& engine = *m_engine;
    // The results of these calls are dropped: what counts is that each of them copes with whatever
    // state the engine is in.
    engine.ApplyColors();
    engine.GetBitmap();
    engine.GetProgress();
    engine.GetIterationTotal(true);
    engine.GetOuterMaxIteration();
    engine.GetZoomShortText();
    engine.GetPixelRe(0, 0, engine.GetWidth(), engine.GetHeight());
    engine.GetPixelIm(0, 0, engine.GetWidth(), engine.GetHeight());
    engine.GetPaletteIndexAt(0, 0);
    engine.GetFractionAt(0, 0);

    const auto inImage = [&](const std::optional<PixelPos>& at) {
        // Finding nothing is a valid answer; a position that is given must be a pixel of the
        // image.
        return !at || (at->x >= 0 && at->x < engine.GetWidth() && at->y >= 0 && at->y < engine.GetHeight());
    };
    Require(inImage(engine.FindGlitchReference()) && inImage(engine.FindFlatArea(true)) &&
                inImage(engine.FindHighestIteration()),
            "a search ends within the image");
}

void EngineTrial::RequireSavable() {
    FractalEngine& engine = *m_engine;
    // Read before saving, because opening the file replaces the centre. The texts must match
    // exactly, so not even a last digit may get lost.
    const std::string re = engine.GetCenterRe();
    const std::string im = engine.GetCenterIm();
    Require(engine.SaveParameterFile(ScratchPath()) && engine.OpenParameterFile(ScratchPath()),
            "a saved location opens");
    Require(engine.GetCenterRe() == re && engine.GetCenterIm() == im, "a saved location keeps its centre");
}

const std::filesystem::path& ScratchPath() {
    // Lives until the process ends, so the path stays valid for all trials. There is just one, and
    // each save or ScratchFile call overwrites what was there.
    static const TempFolder folder;
    static const std::filesystem::path path = folder / "input";
    return path;
}

const std::filesystem::path& ScratchFile(std::string_view content) {
    // The stream is a temporary that closes at the end of this statement, so the content is
    // written out before the path is returned. Binary mode keeps line ends as they are.
    std::ofstream(ScratchPath(), std::ios::binary) << content;
    return ScratchPath();
}
