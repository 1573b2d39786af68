#include "ui/sequence/frame_zooms.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "numeric/decimal_number.h"
#include "util/number_text.h"
#include "util/saturate.h"

// Zooms go far beyond the range of a double, so they are compared by their decimal logarithms.

namespace {

constexpr int SMALLEST_ZOOM_SIZE = 2;
// In decades: far above the rounding of a whole sequence's steps, far below the last digit of a name.
constexpr double SLACK = 1e-9;
constexpr int ZOOM_DIGITS = 50;

struct LogRange {
    double low = 0;
    double high = 0;
};

// The zooms that are cut to this text. It has one decimal at least, even where "2" stands for "2.0".
LogRange ZoomsCutTo(std::string_view text) {
    const std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
    const double exponent = mantissa == text ? 0 : LeadingInt(text.substr(mantissa.size() + 1));
    const std::size_t point = mantissa.find('.');
    const double decimals = point == std::string_view::npos ? 1 : static_cast<double>(mantissa.size() - point - 1);
    const double value = std::max(LeadingReal(mantissa), 0.0);
    return {std::log10(value) + exponent, std::log10(value + std::pow(10, -decimals)) + exponent};
}

// The zoom sizes that all names agree with; nothing if the deepest frame has another zoom.
std::optional<LogRange> FittingZoomSizes(std::span<const FrameFile> frames, double deepest) {
    LogRange sizes{0, std::log10(INT_MAX)};
    for (const FrameFile& frame : frames) {
        const LogRange zooms = ZoomsCutTo(frame.zoomText);
        const LogRange way{deepest - zooms.high - SLACK, deepest - zooms.low + SLACK};
        if (const int steps = frame.number - frames.back().number; steps > 0) {
            sizes = {std::max(sizes.low, way.low / steps), std::min(sizes.high, way.high / steps)};
        } else if (way.low > 0 || way.high < 0) {
            return std::nullopt;
        }
    }
    return sizes;
}

}  // namespace

std::optional<int> WholeZoomSize(std::span<const FrameFile> frames, const std::string& deepestZoom) {
    const auto sizes = FittingZoomSizes(frames, ZoomsCutTo(deepestZoom).low);
    if (!sizes) return std::nullopt;
    if (frames.size() < 2) return SMALLEST_ZOOM_SIZE;

    const int smallest = std::max(SaturateToInt(std::ceil(std::pow(10, sizes->low))), SMALLEST_ZOOM_SIZE);
    const int largest = SaturateToInt(std::pow(10, sizes->high));
    if (smallest > largest) return std::nullopt;

    // Two names alone can't tell 128 from 127. The menu's sizes are then the likelier ones.
    if (const auto power = static_cast<int>(std::bit_floor<unsigned>(largest)); power >= smallest) return power;
    const auto deepest = frames.last(2);
    const double ratio = std::pow(10, ZoomsCutTo(deepest[1].zoomText).low - ZoomsCutTo(deepest[0].zoomText).low);
    return std::clamp(SaturateToInt(ratio + 0.5), smallest, largest);
}

std::string FrameZoom(const std::string& deepestZoom, int zoomSize, int steps) {
    const DecimalPrecision precision(ZOOM_DIGITS);
    return (DecimalNumber(deepestZoom) / DecimalNumber(zoomSize).Power(steps)).ToText();
}
