#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/colors.h"
#include "engine/pixel_map.h"
#include "engine/view_settings.h"
#include "engine/xprec_binding.h"
#include "formulas/formula.h"
#include "numeric/complex.h"
#include "numeric/fixed_float.h"
#include "numeric/floatexp.h"
#include "platform/bitmap.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "render/pixel_queue.h"
#include "util/job_thread.h"
#include "util/worker_pool.h"

class DecimalNumber;
class FractalEngine;
class ParameterFile;
struct Coloring;
struct SettingsSnapshot;
struct PixelValue;

// Posted when a render ends. wParam is 1 if it was stopped or has failed; lParam names it for IsLatestRender.
constexpr int WM_RENDER_DONE = FIRST_PRIVATE_MESSAGE + 199;
constexpr int IDT_PROGRESS = 0;

constexpr int MAX_REFERENCES = 199;
// Each iteration of the series costs the square of this; far fewer already cost more than they save.
constexpr int MAX_APPROX_TERMS = 10000;

enum class ReferenceStorage { Double, LongDouble, FloatExp };

enum class RenderMode {
    Full,
    ExtraReference,  // only the pixels marked PIXEL_NOT_COMPUTED, from the reference point just chosen
    ReusedImage,     // only the pixels that the view before didn't supply
};

enum class SmoothMethod { HighBailout, Bailout2 };

// The settings as they stood when the render started. Its threads read only this copy, so the user may change anything
// meanwhile.
struct RenderPlan {
    Formula formula;
    int maxIterations = 0;
    SmoothMethod smoothMethod = SmoothMethod::HighBailout;
    double bailout = 0;
    double bailoutSquared = 0;
    bool mirror = false;
    bool noApprox = false;
    bool lowTolerance = false;
    bool autoApproxTerms = false;
    bool reuseReference = false;
    int longDoubleThreshold = 0;
    int floatExpThreshold = 0;
};

// One job of the worker pool. The columns only label it: pixels come from the queue.
struct RenderTask {
    int firstColumn = 0;
    int endColumn = 0;
    FractalEngine* engine = nullptr;
};

void RenderThreadProc(FractalEngine* engine);
void WorkerEntryDouble(RenderTask* task);
void WorkerEntryLD(RenderTask* task);
void WorkerEntryFloatExp(RenderTask* task);

struct RenderProgress {  // in percent
    int done = 0;
    int guessed = 0;
    int reference = 0;
    int approximation = 0;
};

struct IterationRange {  // −1 where no pixel counts
    int min = -1;
    int max = -1;
};

// The view, its settings, its maps and its picture, and the render that fills them.
//
// Every public operation belongs to the interface thread. Those that replace something a render reads end it first.
// The sections below name the files that define them.
class FractalEngine {
public:
    FractalEngine();
    FractalEngine(const FractalEngine&) = delete;
    FractalEngine& operator=(const FractalEngine&) = delete;
    ~FractalEngine();

    // ---- settings.cpp
    int GetIterations() const { return m_maxIterations; }
    void SetIterations(int iterations) { m_maxIterations = iterations; }
    int GetFractalType() const { return m_fractalType; }
    void SetFractalType(int type);
    int GetPower() const { return m_power; }
    void SetPower(int power);
    // Type and power, with the settings of view_settings.h.
    Formula GetFormula() const;
    SmoothMethod GetSmoothMethod() const { return m_smoothMethod; }
    void SetSmoothMethod(SmoothMethod method);
    int GetMaxReferences() const { return m_maxReferences; }
    void SetMaxReferences(int count);
    void SetReuseReference(bool on) { m_reuseReference = on; }
    bool GetMirror() const { return m_mirror; }
    void SetMirror(bool on) { m_mirror = on; }

    bool GetNoApprox() const { return m_noApprox; }
    void SetNoApprox(bool on) { m_noApprox = on; }
    bool GetLowTolerance() const { return m_lowTolerance; }
    void SetLowTolerance(bool on) { m_lowTolerance = on; }
    bool GetAutoApproxTerms() const { return m_autoApproxTerms; }
    void SetAutoApproxTerms(bool on) { m_autoApproxTerms = on; }
    int GetApproxTerms() const { return m_approxTerms; }
    void SetApproxTerms(int count);

    // The picture follows these at the next ApplyColors or render.
    ColorMethod GetColorMethod() const { return m_colorMethod; }
    void SetColorMethod(ColorMethod method) { m_colorMethod = method; }
    double GetIterDiv() const { return m_iterDiv; }
    void SetIterDiv(double divisor);
    int GetColorOffset() const { return m_colorOffset; }
    void SetColorOffset(int offset);
    bool GetSmooth() const { return m_smooth; }
    void SetSmooth(bool on) { m_smooth = on; }
    bool GetInverseSmooth() const { return m_inverseSmooth; }
    void SetInverseSmooth(bool on) { m_inverseSmooth = on; }
    bool GetShowGlitches() const { return m_showGlitches; }
    void SetShowGlitches(bool on) { m_showGlitches = on; }
    const SlopeSettings& GetSlopes() const { return m_slopes; }
    void SetSlopes(const SlopeSettings& slopes);
    const TextureSettings& GetTexture() const { return m_texture; }
    void SetTexture(const TextureSettings& texture);

    MultiColorMode GetMultiColor() const { return m_multiColor; }
    void SetMultiColor(MultiColorMode mode) { m_multiColor = mode; }
    std::span<const MultiColorEntry> MultiColorEntries() const { return m_multiColors; }
    int GetMultiColorCount() const { return static_cast<int>(m_multiColors.size()); }
    std::optional<MultiColorEntry> GetMultiColorEntry(int index) const;
    bool AddMultiColorEntry(const MultiColorEntry& entry);
    bool SetMultiColorEntry(int index, const MultiColorEntry& entry);
    bool RemoveMultiColorEntry(int index);

    // ---- location.cpp
    // The setters refuse, changing nothing, what is no view that the engine can hold.
    bool SetPosition(const std::string& re, const std::string& im, const std::string& zoom);
    bool SetPositionCorners(const FixedFloat& rStart, const FixedFloat& rStop, const FixedFloat& iStart,
                            const FixedFloat& iStop, int width, int height);
    bool SetRatio(double width, double height);
    static bool IsValidPosition(const std::string& re, const std::string& im, const std::string& zoom);
    // For corners in plain decimal text.
    static bool AreValidCorners(const std::string& rStart, const std::string& rStop, const std::string& iStart,
                                const std::string& iStop);

    double GetRatioWidth() const { return m_ratioBase; }
    double GetRatioHeight() const { return m_ratio; }
    // The ratio height of an unstretched view of an image of that size, as location files count it.
    static double UnstretchedRatioHeight(int width, int height);
    std::string GetCenterRe() const;
    std::string GetCenterIm() const;
    // The point (x, y) of a window of width × height that shows the whole image.
    std::string GetPixelRe(int x, int y, int width, int height) const;
    std::string GetPixelIm(int x, int y, int width, int height) const;
    std::string GetZoomText() const;
    std::string GetZoomShortText();
    int GetZoomExponent() const { return m_zoomExponent; }
    std::string GetInfoText() const;

    // ---- render_requests.cpp
    // Whether this machine has the memory to render an image of that size.
    static bool CanRender(int width, int height);
    // An empty handle keeps the window that was notified before.
    void StartRender(int width, int height, int maxIterations, const WindowHandle& notify = {},
                     bool synchronous = false, bool clearReferences = true);
    // Waits for the render to end. A quiet stop posts no WM_RENDER_DONE.
    void Stop(bool quiet = false);
    void ZoomAt(int x, int y, double factor, int newWidth, int newHeight, bool reuse);
    bool AddReference(int x, int y, bool setMainReference = false, bool noMarking = false);
    // The extra references so far no longer count toward the limit. A render of a new view sees to this itself.
    void ForgetReferences() { m_usedReferences.clear(); }

    bool IsRunning() const { return m_running; }
    // False for the WM_RENDER_DONE of a render that a later one has followed.
    bool IsLatestRender(const Message& renderDone) const { return renderDone.lParam == m_renderSerial; }
    // Why the latest render has failed, in words for the user; told once.
    std::optional<std::string> TakeRenderFailure();

    // ---- palette.cpp
    int GetNumOfColors() const { return m_keyColorCount; }
    void SetNumOfColors(int count);
    int GetSeed() const { return m_colorSeed; }
    ColorBGR GetKeyColor(int index) const;
    void SetKeyColor(ColorBGR color, int index);
    std::span<const ColorBGR> KeyColors() const { return std::span(m_keyColors).first(m_keyColorCount); }
    // Takes as many as there is room for; an empty list leaves the present ones.
    void ReplaceKeyColors(std::span<const ColorBGR> colors);
    ColorBGR GetPaletteColor(unsigned index) const;
    // A seed, period or start of −1 is chosen at random.
    void GenerateColors(int count, int seed);
    void AddPaletteWave(PaletteChannel channel, int period, int start);
    // Rebuilds the palette and recolours the image. A running render goes on in the new colours.
    void ApplyColors();

    // ---- image_access.cpp
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // A copy of the pixels as they are now. What is drawn on it reaches the image through ReadBackBitmap.
    Bitmap& GetBitmap();
    void ReadBackBitmap();
    RenderProgress GetProgress() const;
    // Those of the latest render that were neither kept nor guessed.
    std::int64_t GetPixelsIterated() const { return m_pixelsDone - m_pixelsGuessed; }
    int GetApproxIterations() const { return m_approxProgress; }
    IterationRange GetIterationRange(bool skipMaxIter = false) const;
    // The iterations of all computed pixels, less those that the series skipped.
    std::int64_t GetIterationTotal(bool skipMaxIter = false) const;
    int GetIterationAt(int x, int y) const;
    int GetFractionAt(int x, int y) const;
    int GetPaletteIndexAt(int x, int y) const;
    void ErasePixel(int x, int y);
    void DrawIterationMap();
    void DrawFractionMap();

    // ---- glitch_search.cpp, map_queries.cpp
    std::optional<PixelPos> FindGlitchReference();
    std::optional<PixelPos> FindFlatArea(bool skipCentreBand = false, bool coarse = false);
    std::optional<PixelPos> FindHighestIteration() const;
    int GetOuterMaxIteration() const;

    // ---- parameter_file.cpp, map_file.cpp, jpeg_output.cpp
    // A file that is refused changes nothing; a save that fails leaves the earlier file whole.
    [[nodiscard]] bool OpenParameterFile(const std::filesystem::path& path, bool colorsOnly = false);
    [[nodiscard]] bool SaveParameterFile(const std::filesystem::path& path) const;
    // Of a parameter file only the key colours, IterDiv and the colour method. The picture follows at ApplyColors.
    [[nodiscard]] bool OpenPaletteFile(const std::filesystem::path& path);
    [[nodiscard]] bool OpenMapFile(const std::filesystem::path& path, bool pasteOld = false, double scale = 1);
    [[nodiscard]] bool SaveMapFile(const std::filesystem::path& path) const;
    // A width or height of 0 is the image's own.
    [[nodiscard]] bool SaveJpeg(const std::filesystem::path& path, int quality, int width = 0, int height = 0);

    // ---- settings_snapshot.cpp
    SettingsSnapshot TakeSnapshot(const std::filesystem::path& file) const;
    // Recolours the image. The location stays, and a running render goes on.
    void RestoreSnapshot(const SettingsSnapshot& snapshot);

private:
    friend void RenderThreadProc(FractalEngine* engine);
    friend void WorkerEntryDouble(RenderTask* task);
    friend void WorkerEntryLD(RenderTask* task);
    friend void WorkerEntryFloatExp(RenderTask* task);

    // A place in the unrotated image, in pixels.
    struct ImagePoint {
        double x = 0;
        double y = 0;
    };

    // What the stored orbit was computed for.
    struct OrbitKey {
        ReferenceStorage storage = ReferenceStorage::Double;
        Formula formula;
        int maxIterations = 0;
        int zoomExponent = 0;
        std::string re;
        std::string im;
    };

    // ---- settings.cpp
    void ChooseDeepThreshold() const;

    // ---- location.cpp
    // The only writer of the view. It lifts the precision limit, so no render may be running.
    void SetView(const FixedFloat& centerRe, const FixedFloat& centerIm, const FixedFloat& halfWidth,
                 const FixedFloat& halfHeight);
    // False if the zoom has stopped at its limit.
    bool MoveView(ImagePoint center, double factor);
    void ChoosePrecision() const;
    ImagePoint ToImagePoint(int x, int y, int width, int height) const;
    DecimalNumber Zoom() const;
    std::string FormatZoomShort(const DecimalNumber& zoom);

    // ---- render_requests.cpp
    // Ends a running render as a stopped one and waits for it.
    void EndRender();
    // Gives the maps, the pixel buffer and the bitmap this size; those that have it already keep their content.
    // Throws std::bad_alloc, changing nothing.
    void AllocateImage(int width, int height);
    // From any of the render's threads: ends the render as a stopped one and keeps the first reason given.
    void FailRender(const std::string& reason);
    void FailRender(const std::exception_ptr& failure);
    // False, changing nothing, if every pixel is to be computed anew.
    bool ResampleMaps(int x, int y, double factor);
    void TakeRotation();
    void LaunchRender(RenderMode mode, int width, int height, bool synchronous);
    void PrepareImage(int width, int height);
    void PlanRender();

    // ---- render_job.cpp
    void RenderJob();
    void FinishRender();
    ReferenceStorage ChooseStorage() const;
    // Without a point, at the centre of the view.
    void PlaceReference(const std::optional<ImagePoint>& point);
    bool CanReuseOrbit(ReferenceStorage storage) const;
    void TakeSeedOutOfOrbit();
    void ProvideOrbit(ReferenceStorage storage);
    void ReleaseOrbit();
    void ReleaseDeltas();
    template <class Deltas, class Convert>
    void FillDeltas(Deltas& columns, Deltas& rows, const Convert& convert) const;
    void RenderDouble();
    void RenderLD();
    void RenderFloatExp();
    void RenderPixels(ReferenceStorage storage, void (*worker)(RenderTask*));
    static int RenderTaskCount();  // 4 for each processor, 1 on a single one

    // ---- reference_orbits.cpp
    void ReferenceOrbitDouble();
    void ReferenceOrbitLD();
    void ReferenceOrbitFloatExp();
    void ReferenceOrbitDouble_0to4(), ReferenceOrbitDouble_5to41(), ReferenceOrbitDouble_42to51();
    void ReferenceOrbitLD_0to14(), ReferenceOrbitLD_15to29(), ReferenceOrbitLD_30to41(), ReferenceOrbitLD_42to51();
    void ReferenceOrbitFloatExp_0to14(), ReferenceOrbitFloatExp_15to29();
    void ReferenceOrbitFloatExp_30to41(), ReferenceOrbitFloatExp_42to51();
    template <class Storage, class Array>
    void ReplaceOrbit(Array& re, Array& im);

    // ---- series_approximation.cpp
    void SeriesApproximation(ReferenceStorage storage);
    complex<floatexp> ReferenceValue(ReferenceStorage storage, int index) const;
    complex<floatexp> ProbeOffset(ReferenceStorage storage, PixelPos probe) const;

    // ---- pixel_worker.cpp
    class PixelWorker;
    void MandelCalcDouble(int firstColumn, int endColumn);
    void MandelCalcLD(int firstColumn, int endColumn);
    void MandelCalcFloatExp(int firstColumn, int endColumn);
    // For when Mirror is on: copies a pixel of the upper half to its partner across the centre.
    void MirrorPixel(const Coloring& coloring, int x, int y);
    void PublishPixel(const Coloring& coloring, PixelValue value, int x, int y);
    void PublishPixel(PixelValue value, std::optional<PixelWord> color, int x, int y);

    // ---- pixel_coloring.cpp
    // Colouring reads an unchanging copy of the palette and the colour settings. The interface thread publishes a new
    // one for every render and every ApplyColors; workers ask for the current one between batches.
    void PublishColoring();
    std::shared_ptr<const Coloring> CurrentColoring() const;
    void ColorPixel(const Coloring& coloring, int iteration, double fraction, int x, int y);
    // Nothing where the pixel keeps the colour it has.
    std::optional<PixelWord> ColorOf(const Coloring& coloring, int iteration, double fraction, int x, int y) const;
    void RecolorImage();
    void LoadTexture();

    // ---- glitch_search.cpp
    struct Blob;
    std::optional<Blob> FindLargestBlob(PixelMap<int>& marks);
    void RepairFromLeftNeighbour(int x, int y);
    PixelPos PreferFlatArea(PixelPos point);
    std::optional<PixelPos> FirstUnusedPixel(const PixelMap<int>& marks, int mark);
    std::span<const PixelPos> UsedReferences() const;

    // ---- parameter_file.cpp
    void ReadFormula(const ParameterFile& file);
    void ReadColorSettings(const ParameterFile& file);

    // The view. Its centre and half extents are kept whole, since a render's precision would cut them out of the
    // corners.
    FixedFloat m_centerRe = 0;
    FixedFloat m_centerIm = 0;
    FixedFloat m_halfWidth = 2;
    FixedFloat m_halfHeight = 2;
    FixedFloat m_rStart = -2;
    FixedFloat m_rStop = 2;
    FixedFloat m_iStart = -2;
    FixedFloat m_iStop = 2;
    static constexpr double m_ratioBase = 640;
    double m_ratio = 360;  // the view's width to height is m_ratioBase : m_ratio
    double m_rotateCos = 1;
    double m_rotateSin = 0;
    std::atomic<int> m_zoomExponent = 0;

    // What is iterated
    int m_maxIterations = 200;
    int m_fractalType = 0;
    int m_power = 2;
    SmoothMethod m_smoothMethod = SmoothMethod::HighBailout;
    double m_bailout = 100;
    double m_bailoutSquared = 10000;
    int m_maxReferences = 69;
    bool m_reuseReference = false;
    bool m_mirror = false;
    bool m_noApprox = false;
    bool m_lowTolerance = true;
    bool m_autoApproxTerms = true;

    // How it is coloured
    std::array<ColorBGR, MAX_KEY_COLORS + 1> m_keyColors;
    int m_keyColorCount = 128;
    int m_colorSeed = 1;
    std::array<ColorBGR, PALETTE_SIZE> m_palette;
    ColorMethod m_colorMethod = ColorMethod::Standard;
    double m_iterDiv = 1;
    int m_colorOffset = 0;
    bool m_smooth = true;
    bool m_inverseSmooth = false;
    std::atomic<bool> m_showGlitches = true;
    MultiColorMode m_multiColor;
    std::vector<MultiColorEntry> m_multiColors;
    SlopeSettings m_slopes;
    double m_slopeCos = 0;
    double m_slopeSin = 0;
    TextureSettings m_texture;
    std::shared_ptr<const Bitmap> m_textureBits;  // loaded when first needed
    std::shared_ptr<const Coloring> m_coloring;

    // The image
    int m_width = 0;
    int m_height = 0;
    PixelMap<int> m_iterationMap;
    PixelMap<float> m_fractionMap;
    PixelMap<PixelWord> m_dibBits;  // the pixel buffer that the workers paint
    Bitmap m_bitmap;

    // The references
    FixedFloat m_referenceRe;
    FixedFloat m_referenceIm;
    std::vector<PixelPos> m_usedReferences;  // the extra ones, at most m_maxReferences
    bool m_referencesExhausted = false;      // glitched pixels then iterate on instead of being cut short

    // The reference orbit, in the storage of the last render
    LazyArray<double> m_refReDouble, m_refImDouble;
    LDArray m_refReLD, m_refImLD;
    LazyArray<floatexp> m_refReFloatExp, m_refImFloatExp;
    LazyArray<double> m_glitchThreshold;
    std::int64_t m_refLength = 0;     // one more than the iterations if the orbit never escapes
    std::optional<OrbitKey> m_orbit;  // only once the orbit is complete

    // Each column's and row's distance from the reference point; the doubles times 10^m_deltaScaleExp
    std::vector<double> m_dxDouble, m_dyDouble;
    LDArray m_dxLD, m_dyLD;
    std::vector<floatexp> m_dxFloatExp, m_dyFloatExp;
    int m_deltaScaleExp = 0;
    double m_deltaScale = 1;

    std::optional<complex<floatexp>>
        m_seedDelta;  // added to every pixel's first delta if the orbit leaves out the seed

    // The series approximation
    std::atomic<int> m_approxTerms = 10;
    std::vector<floatexp> m_approxRe, m_approxIm;
    std::atomic<int> m_approxSkip = 0;
    Rect m_approxRect;

    // The render
    RenderPlan m_plan;
    RenderMode m_renderMode = RenderMode::Full;
    std::vector<double> m_binomial;  // (p choose 1) … (p choose p − 1) while the power p is above 10
    PixelQueue m_pixelQueue;
    std::shared_mutex m_coarsePasses;  // shared by the workers that still have pixels of those passes under way
    WindowHandle m_notifyWindow;
    std::int64_t m_renderSerial = 0;
    std::atomic<bool> m_running = false;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_quiet = false;
    std::atomic<int> m_refProgress = 0;
    std::atomic<int> m_approxProgress = 0;
    std::atomic<std::int64_t> m_pixelsToRender = -1;
    std::atomic<std::int64_t> m_pixelsDone = 0;
    std::atomic<std::int64_t> m_pixelsGuessed = 0;
    std::optional<std::string> m_renderFailure;
    mutable std::mutex m_mutex;  // guards m_coloring and m_renderFailure
    // The threads of renders, kept from one render to the next.
    WorkerPool m_workers;
    JobThread m_renderThread;
};

extern FractalEngine g_engine;
