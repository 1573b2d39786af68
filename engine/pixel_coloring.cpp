// A pixel's colour is built in stages: a base colour from the palette or the infinite waves, then the texture, then
// the slopes.

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/coloring.h"
#include "engine/fractal_engine.h"
#include "platform/picture.h"
#include "util/parallel_for.h"
#include "util/saturate.h"

namespace {

// Distances and slopes are scaled to look alike at every image size; at this width they are taken as they are.
constexpr double NOMINAL_WIDTH = 640;

constexpr ColorBGR BLACK = Grey(0);
constexpr ColorBGR WHITE = Grey(255);

double SmoothIteration(int iteration, double fraction) {
    return iteration + 1.0 - fraction;
}

// The smooth iteration counts as a landscape, seen from one pixel.
class Terrain {
public:
    Terrain(const PixelMap<int>& iterations, const PixelMap<float>& fractions, int x, int y, double here)
        : m_iterations(iterations), m_fractions(fractions), m_x(x), m_y(y), m_here(here) {}

    double Here() const { return m_here; }
    int ImageWidth() const { return m_iterations.Width(); }

    // How much higher it is one step away. At the image's edge the slope on the opposite side stands in.
    double Rise(int dx, int dy) const {
        if (m_iterations.Contains(m_x + dx, m_y + dy)) return At(m_x + dx, m_y + dy) - m_here;
        if (m_iterations.Contains(m_x - dx, m_y - dy)) return m_here - At(m_x - dx, m_y - dy);
        return 0;
    }
    double RiseLeft() const { return Rise(-1, 0); }
    double RiseUp() const { return Rise(0, -1); }

private:
    double At(int x, int y) const {
        const int iteration = m_iterations.Get(x, y);  // before the fraction, which a worker writes first
        return SmoothIteration(iteration, m_fractions.Get(x, y));
    }

    const PixelMap<int>& m_iterations;
    const PixelMap<float>& m_fractions;
    int m_x;
    int m_y;
    double m_here;
};

// ---- The base colour

double Steepness(const Terrain& terrain) {
    constexpr double STRAIGHT_WEIGHT = 1.414;
    const double sum = STRAIGHT_WEIGHT * std::abs(terrain.RiseLeft()) + std::abs(terrain.Rise(-1, -1)) +
                       STRAIGHT_WEIGHT * std::abs(terrain.RiseUp()) + std::abs(terrain.Rise(1, -1));
    return sum * terrain.ImageWidth() / NOMINAL_WIDTH;
}

double ApplyColorMethod(const Coloring& coloring, double iteration, const Terrain& terrain) {
    switch (coloring.method) {
        case ColorMethod::SquareRoot: return std::sqrt(iteration);
        case ColorMethod::CubicRoot: return std::pow(iteration, 1.0 / 3);
        case ColorMethod::Logarithm: return std::log(iteration);
        case ColorMethod::Stretched: return (iteration - coloring.stretchStart) * PALETTE_SIZE / coloring.stretchLength;
        case ColorMethod::Distance: return Steepness(terrain);
        default: return iteration;
    }
}

// A place along the palette, which repeats without end in both directions.
struct PalettePlace {
    explicit PalettePlace(double position)
        : exact(std::abs(position) < 0x1p62 ? position : 0), entry(static_cast<std::int64_t>(exact)) {
        if (exact < static_cast<double>(entry)) --entry;
    }

    double exact;  // 0 in place of what is no number or beyond counting
    std::int64_t entry;
};

ColorBGR PaletteColor(const Coloring& coloring, const PalettePlace& place) {
    const auto colorAt = [&](std::int64_t entry) { return coloring.palette[entry & (PALETTE_SIZE - 1)]; };
    double weight = 1 - (place.exact - static_cast<double>(place.entry));
    if (coloring.inverseSmooth) weight = 1 - weight;
    if (!coloring.smooth || weight == 0) return colorAt(place.entry);
    return WeightedSum(weight, colorAt(place.entry), 1 - weight, colorAt(place.entry + 1));
}

ColorBGR BaseColor(const Coloring& coloring, double iteration, const Terrain& terrain, ColorBGR shown) {
    const PalettePlace place(ApplyColorMethod(coloring, iteration, terrain) / coloring.iterDiv + coloring.offset);
    if (!coloring.multiColor.on) return PaletteColor(coloring, place);

    const double position = coloring.smooth ? place.exact : static_cast<double>(place.entry);
    const ColorBGR waves = WaveColor(coloring.waves, position).value_or(shown);
    return coloring.multiColor.blendMC ? MeanColor(waves, PaletteColor(coloring, place)) : waves;
}

// ---- Texture and slopes

// How far a factor lies from 1, either way: 0 at 1, and `percent` hundredths at 0 and at infinity.
double Deviation(double factor, int percent) {
    constexpr double QUARTER_PI = g_pi * 0.25;
    return (std::atan(factor > 1 ? factor : 1 / factor) - QUARTER_PI) / QUARTER_PI * percent / 100;
}

double TextureMargin(const TextureSettings& texture) {
    return std::trunc(texture.power / 64);
}

// The texture is a little larger than the image. No power makes it vanish or fill the memory.
int TextureSide(const TextureSettings& texture, int imageSide) {
    constexpr double MAX_EXCESS = 1024;
    const double excess = (TextureMargin(texture) + texture.power) / 64;
    return std::max(SaturateToInt(imageSide + std::min(excess, MAX_EXCESS)), 1);
}

// The texture is seen as through rippled glass: the slope shifts the point looked at.
ColorBGR ApplyTexture(const Coloring& coloring, ColorBGR color, const Terrain& terrain, int x, int y) {
    const TextureSettings& texture = coloring.texture;
    const auto shifted = [&](int position, double rise, int side) {
        const double factor = std::pow(rise + 1, texture.power);
        const double shift = Deviation(factor, texture.ratio) * texture.power;
        return std::clamp(SaturateToInt(TextureMargin(texture) + position + (factor > 1 ? shift : -shift)), 0,
                          side - 1);
    };
    const Bitmap& bits = *coloring.textureBits;
    const ColorBGR texel =
        bits.Get(shifted(x, terrain.RiseLeft(), bits.Width()), shifted(y, terrain.RiseUp(), bits.Height()));
    return WeightedSum(texture.merge, texel, 1 - texture.merge, color);
}

ColorBGR ApplySlopes(const Coloring& coloring, ColorBGR color, const Terrain& terrain, int zoomExponent) {
    const double rise = terrain.RiseLeft() * coloring.slopeCos + terrain.RiseUp() * coloring.slopeSin;
    const double contrast = (1 + 1.75 * zoomExponent) * coloring.slopes.power * terrain.ImageWidth() / NOMINAL_WIDTH;
    const double factor = std::pow((rise + terrain.Here()) / terrain.Here(), contrast);
    const double shade = Deviation(factor, coloring.slopes.ratio);
    return WeightedSum(1 - shade, color, shade, factor > 1 ? BLACK : WHITE);
}

}  // namespace

std::optional<PixelWord> FractalEngine::ColorOf(const Coloring& coloring, int iteration, double fraction, int x,
                                                int y) const {
    if (iteration < 0 || (fraction == GLITCH_FRACTION && !m_showGlitches)) return std::nullopt;

    // A worker colours its pixel before it enters the iteration in the map.
    const Terrain terrain(m_iterationMap, m_fractionMap, x, y, SmoothIteration(iteration, fraction));
    ColorBGR color = BLACK;
    if (iteration != coloring.maxIterations) {
        color = BaseColor(coloring, terrain.Here(), terrain, ToColor(m_dibBits.Get(x, y)));
    }
    if (coloring.textureBits) color = ApplyTexture(coloring, color, terrain, x, y);
    if (coloring.slopes.on) color = ApplySlopes(coloring, color, terrain, m_zoomExponent);
    return ToPixelWord(color);
}

void FractalEngine::ColorPixel(const Coloring& coloring, int iteration, double fraction, int x, int y) {
    if (const std::optional<PixelWord> color = ColorOf(coloring, iteration, fraction, x, y)) {
        m_dibBits.Set(x, y, *color);
    }
}

void FractalEngine::RecolorImage() {
    const auto coloring = CurrentColoring();
    const int height = m_iterationMap.Height();
    ParallelFor(m_iterationMap.Width(), height, [&](int x) {
        for (int y = 0; y < height; ++y) {
            const int iteration = m_iterationMap.Get(x, y);
            ColorPixel(*coloring, iteration, m_fractionMap.Get(x, y), x, y);
        }
    });
}

// A picture that can't be had leaves the texture black.
void FractalEngine::LoadTexture() {
    const int width = TextureSide(m_texture, m_width);
    const int height = TextureSide(m_texture, m_height);
    if (m_textureBits && m_textureBits->Bounds() == Rect{0, 0, width, height}) return;

    try {
        const auto picture = LoadPictureBitmap(m_texture.file);
        m_textureBits = std::make_shared<Bitmap>(picture ? Stretched(*picture, width, height, StretchMode::Halftone)
                                                         : Bitmap(width, height));
    } catch (const std::bad_alloc&) {
        m_textureBits = std::make_shared<Bitmap>(1, 1);
    }
}

void FractalEngine::PublishColoring() {
    if (m_texture.on && !m_iterationMap.Empty()) LoadTexture();

    // The range of a picture that is only just begun is unknown. It is recoloured when its render ends.
    IterationRange range = m_colorMethod == ColorMethod::Stretched ? GetIterationRange(true) : IterationRange{};
    if (range.max < 0) range = {0, m_maxIterations};

    auto coloring = std::make_shared<const Coloring>(Coloring{
        .palette = m_palette,
        .maxIterations = m_maxIterations,
        .method = m_colorMethod,
        .stretchStart = static_cast<double>(range.min),
        .stretchLength = std::max(static_cast<double>(range.max) - range.min, 1.0),
        .iterDiv = m_iterDiv,
        .offset = m_colorOffset,
        .smooth = m_smooth,
        .inverseSmooth = m_inverseSmooth,
        .multiColor = m_multiColor,
        .waves = m_multiColors,
        .texture = m_texture,
        .textureBits = m_texture.on ? m_textureBits : nullptr,
        .slopes = m_slopes,
        .slopeCos = m_slopeCos,
        .slopeSin = m_slopeSin,
    });
    const std::lock_guard lock(m_mutex);
    m_coloring = std::move(coloring);
}

std::shared_ptr<const Coloring> FractalEngine::CurrentColoring() const {
    const std::lock_guard lock(m_mutex);
    return m_coloring;
}
