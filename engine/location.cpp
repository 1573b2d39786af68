/*
 * Turns texts, corners and pointer positions into the view, and the view back into text. The view
 * is a centre with a half width and a half height; SetView stores these and derives the edges from
 * them, while the zoom is worked out from the half height when it is needed. The setters check
 * their input first, then end the render, and only then touch the precision that FixedFloat
 * numbers share. A refused call therefore changes nothing.
 */
#include <algorithm>
#include <cmath>

#include "engine/fractal_engine.h"
#include "engine/scientific.h"
#include "numeric/decimal_number.h"
#include "util/number_text.h"

// A centre needs every digit it has and is only ever added to, in FixedFloat. An extent needs few digits but any
// magnitude, and is scaled as a DecimalNumber. Extents are cut toward zero, so a zoom of 3E20 never reads 2.99…E20.

namespace {

// What FixedFloat holds: eight digits before the point, and after it enough to tell the deepest view's pixels apart.
constexpr int MIN_ZOOM_EXPONENT = -7;
constexpr int MAX_ZOOM_EXPONENT = 20000;
constexpr int MAX_CENTER = 50'000'000;
// A corner is at most a centre plus a half width, 95,000,000, which still has only eight digits
// before the point.
constexpr int MAX_HALF_WIDTH = 45'000'000;
constexpr int FRACTION_DIGITS = 8 * (FIXEDFLOAT_MAX_LIMBS - 1);

constexpr int EXTENT_DIGITS = 40;
constexpr int ZOOM_TEXT_DIGITS = 12;
constexpr int GUARD_DIGITS = 16;
// Zoom texts outside this range have the exponent form of DecimalNumber.
constexpr int MIN_PLAIN_EXPONENT = -6;
constexpr int MAX_PLAIN_EXPONENT = 10102;

template <class Number>
Scientific DigitsOf(const Number& value) {
    return Scientific::Parse(value.ToText()).value_or(Scientific{});
}

DecimalNumber ToExtent(const Scientific& value) {
    return DecimalNumber(value.CutTo(EXTENT_DIGITS).ExponentText());
}

DecimalNumber ToExtent(const FixedFloat& value) {
    return ToExtent(DigitsOf(value));
}

FixedFloat ToFixed(const Scientific& value) {
    // Anything below the last digit that FixedFloat holds becomes 0 at once, instead of a text
    // with thousands of zeros.
    return value.exponent < -FRACTION_DIGITS ? FixedFloat(0) : FixedFloat(value.PlainText());
}

FixedFloat ToFixed(const DecimalNumber& extent) {
    return ToFixed(DigitsOf(extent).CutTo(EXTENT_DIGITS));
}

DecimalNumber HalfHeightAt(int zoomExponent) {
    // The zoom is 2 divided by the half height, so a zoom of 1E20 goes with a half height of
    // 2E-20.
    return ToExtent(Scientific{false, "2", -zoomExponent});
}

bool IsCenter(const Scientific& value) {
    return std::abs(LeadingReal(value.CutTo(EXTENT_DIGITS).ExponentText())) <= MAX_CENTER;
}

bool IsZoom(const Scientific& value) {
    if (value.negative || value.digits.empty() || value.exponent < MIN_ZOOM_EXPONENT) return false;
    // At the top exponent only 1E20000 itself passes, judged by its first 12 digits; 1.5E20000 is
    // refused.
    return value.exponent < MAX_ZOOM_EXPONENT ||
           (value.exponent == MAX_ZOOM_EXPONENT && value.CutTo(ZOOM_TEXT_DIGITS).digits == "1");
}

// The half width that goes with a half height, as far as FixedFloat holds it.
FixedFloat HalfWidth(const FixedFloat& halfHeight, const DecimalNumber& aspect) {
    const DecimalNumber half = ToExtent(halfHeight) * aspect;
    // Compared before the conversion, because FixedFloat couldn't hold a much larger value. A half
    // height of 2E7 at an aspect of 3 would need 6E7 and is held at 4.5E7.
    return half < MAX_HALF_WIDTH ? ToFixed(half) : FixedFloat(MAX_HALF_WIDTH);
}

// A centre that moves keeps only the digits that matter at the precision in force; one that stays keeps them all.
FixedFloat Moved(const FixedFloat& center, const FixedFloat& half, double pixel, int pixels) {
    // `pixel` counts from the edge of a picture `pixels` wide or high. Pixel 480 of 640 gives (960
    // - 640) / 640 = 0.5, so the centre moves by half of `half`. The exact middle, and a size of
    // 0, return the centre untouched.
    if (pixels <= 0 || 2 * pixel == pixels) return center;
    const FixedFloat moved = center + half * ((2 * pixel - pixels) / pixels);
    if (std::abs(moved.ToDouble()) < MAX_CENTER) return moved;
    return moved.IsNegative() ? -MAX_CENTER : MAX_CENTER;
}

std::string Mantissa(const Scientific& value, int digitCount) {
    return value.LeadingDigits(digitCount).insert(1, 1, '.');
}

}  // namespace

bool FractalEngine::IsValidPosition(const std::string& re, const std::string& im, const std::string& zoom) {
    const auto holds = [](const std::string& text, bool (*test)(const Scientific&)) {
        const auto value = Scientific::Parse(text);
        return value && test(*value);
    };
    return holds(re, IsCenter) && holds(im, IsCenter) && holds(zoom, IsZoom);
}

// In decimal arithmetic, since FixedFloat's precision belongs to the render that a refusal must leave running.
bool FractalEngine::AreValidCorners(const std::string& rStart, const std::string& rStop, const std::string& iStart,
                                    const std::string& iStop) {
    static_assert(DECIMAL_MAX_DIGITS > FRACTION_DIGITS + GUARD_DIGITS);
    const DecimalPrecision exact(DECIMAL_MAX_DIGITS);
    const DecimalNumber left(rStart), right(rStop), top(iStart), bottom(iStop);
    constexpr int MAX_CORNER = MAX_CENTER + MAX_HALF_WIDTH;
    for (const DecimalNumber* corner : {&left, &right, &top, &bottom}) {
        if (*corner > MAX_CORNER || *corner < -MAX_CORNER) return false;
    }
    const std::string re = ((left + right) * 0.5).ToText();
    const std::string im = ((top + bottom) * 0.5).ToText();
    const DecimalNumber height = bottom - top;

    // The sums above need every digit, but the quotient below is only compared with the zoom
    // limits, so 40 digits do.
    const DecimalPrecision enough(EXTENT_DIGITS);
    // The zoom is 4 / height, as the height is twice the half height. Swapped corners give a
    // negative zoom, which IsZoom refuses.
    return IsValidPosition(re, im, (4 / height).ToText());
}

bool FractalEngine::SetPosition(const std::string& re, const std::string& im, const std::string& zoom) {
    if (!IsValidPosition(re, im, zoom)) return false;
    const auto digits = [](const std::string& text) { return Scientific::Parse(text).value_or(Scientific{}); };

    EndRender();
    // The precision left by the last render could cut digits off the new centre, so it is reset
    // before the texts are converted.
    FixedFloat::SetPrecision(0);
    m_referenceRe = ToFixed(digits(re));
    m_referenceIm = ToFixed(digits(im));
    const FixedFloat halfHeight = ToFixed(2 / ToExtent(digits(zoom)));
    SetView(m_referenceRe, m_referenceIm, HalfWidth(halfHeight, DecimalNumber(m_ratioBase / m_ratio)), halfHeight);
    return true;
}

bool FractalEngine::SetPositionCorners(const FixedFloat& rStart, const FixedFloat& rStop, const FixedFloat& iStart,
                                       const FixedFloat& iStop, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (!AreValidCorners(rStart.ToText(), rStop.ToText(), iStart.ToText(), iStop.ToText())) return false;

    EndRender();
    FixedFloat::SetPrecision(0);
    const FixedFloat re = (rStop + rStart) * 0.5;
    const FixedFloat im = (iStop + iStart) * 0.5;
    const FixedFloat halfHeight = (iStop - iStart) * 0.5;

    // Maps of another size no longer match the image and are dropped; at the same size they stay.
    if (width != m_width || height != m_height) {
        m_iterationMap = {};
        m_fractionMap = {};
    }
    m_width = width;
    m_height = height;
    SetView(re, im, HalfWidth(halfHeight, DecimalNumber(width) / DecimalNumber(height)), halfHeight);
    return true;
}

double FractalEngine::UnstretchedRatioHeight(int width, int height) {
    // Divided first, as the location files count it: 4:3 at 308 × 231 gives 479, not 480.
    return std::max(std::trunc(m_ratioBase / std::max(width, 1) * height), 1.0);
}

bool FractalEngine::SetRatio(double width, double height) {
    const double ratio = m_ratioBase / width * height;
    // Tested after the division: isnormal also turns away a ratio that became infinite, NaN or
    // next to zero.
    if (!(width > 0 && height > 0 && std::isnormal(ratio))) return false;

    EndRender();
    FixedFloat::SetPrecision(0);
    m_ratio = ratio;
    m_referenceRe = m_centerRe;
    m_referenceIm = m_centerIm;
    SetView(m_centerRe, m_centerIm, HalfWidth(m_halfHeight, DecimalNumber(m_ratioBase / m_ratio)), m_halfHeight);
    return true;
}

void FractalEngine::SetView(const FixedFloat& centerRe, const FixedFloat& centerIm, const FixedFloat& halfWidth,
                            const FixedFloat& halfHeight) {
    // MoveView calls this with a reduced precision in force; the edges below need the full one.
    FixedFloat::SetPrecision(0);
    m_centerRe = centerRe;
    m_centerIm = centerIm;
    m_halfWidth = halfWidth;
    m_halfHeight = halfHeight;
    m_rStart = m_centerRe - m_halfWidth;
    m_rStop = m_centerRe + m_halfWidth;
    m_iStart = m_centerIm - m_halfHeight;
    m_iStop = m_centerIm + m_halfHeight;
    // Called for its side effect: it sets `m_zoomExponent`, which ChoosePrecision relies on. The
    // text is dropped.
    FormatZoomShort(Zoom());
}

bool FractalEngine::MoveView(ImagePoint center, double factor) {
    const DecimalNumber halfWidth = ToExtent(m_halfWidth);
    const DecimalNumber halfHeight = ToExtent(m_halfHeight);
    const DecimalNumber wanted = 1 / DecimalNumber(factor);
    const DecimalNumber smallest = HalfHeightAt(MAX_ZOOM_EXPONENT) / halfHeight;
    const DecimalNumber largest = std::min(HalfHeightAt(MIN_ZOOM_EXPONENT) / halfHeight, MAX_HALF_WIDTH / halfWidth);
    // The extents shrink by 1 / factor, within the zoom limits and the widest half width. At a
    // half height of 2E6 the scale can be 10 at most, so a factor of 0.01, which wants 100, is cut
    // and the result is false.
    const DecimalNumber scale = std::max(std::min(wanted, largest), smallest);

    FixedFloat::SetPrecision(0);
    const FixedFloat newHalfWidth = ToFixed(halfWidth * scale);
    const FixedFloat newHalfHeight = ToFixed(halfHeight * scale);

    // The digits must do for the smaller of the old and new half heights, as the centre is moved
    // in units of the old one. Going from 2E-10 to 2E-12 gives 12 + 16 = 28 digits. The 0 keeps
    // shallow views from lowering the precision below the guard digits.
    const auto deeper = std::min({DigitsOf(m_halfHeight).exponent, DigitsOf(newHalfHeight).exponent, std::int64_t{0}});
    FixedFloat::SetPrecision(static_cast<int>(-deeper) + GUARD_DIGITS);
    // Both centres are worked out from the old extents, before SetView replaces them.
    SetView(Moved(m_centerRe, m_halfWidth, center.x, m_width), Moved(m_centerIm, m_halfHeight, center.y, m_height),
            newHalfWidth, newHalfHeight);
    return scale == wanted;
}

void FractalEngine::ChoosePrecision() const {
    // An edge close to the real axis needs its leading zeros on top.
    const Scientific edge = DigitsOf(m_iStop);
    // An edge of 3E-5 is 0.00003, with 4 zeros after the point. At a zoom exponent of 20 the
    // precision is then 4 + 20 + 16 = 40.
    const int zeros = edge.exponent < 0 ? static_cast<int>(-edge.exponent - 1) : 0;
    FixedFloat::SetPrecision(zeros + m_zoomExponent + GUARD_DIGITS);
}

FractalEngine::ImagePoint FractalEngine::ToImagePoint(int x, int y, int width, int height) const {
    const int middleX = width / 2;
    const int middleY = height / 2;
    const double right = static_cast<double>(x) - middleX;
    const double down = static_cast<double>(y) - middleY;
    // Makes horizontal and vertical distances comparable, so that the rotation doesn't skew; the
    // column is scaled back afterwards. At 640 × 360 with a ratio of 360 it is 1. Without rotation
    // the point comes out as it went in.
    const double stretch = (360 / m_ratio) * (static_cast<double>(height) / width / 0.5625);
    const double column = middleX + (right * stretch * m_rotateCos + down * m_rotateSin) / stretch;
    const double row = middleY - right * stretch * m_rotateSin + down * m_rotateCos;

    // Far beyond any pointer, and still within what a FixedFloat product holds.
    constexpr double FARTHEST = 1e7;
    // Negated so that NaN, as a width of 0 produces, is caught too. The middle returned is the
    // point at which Moved leaves the centre alone.
    if (!(std::abs(column) <= FARTHEST && std::abs(row) <= FARTHEST)) return {width / 2.0, height / 2.0};
    return {column, row};
}

std::string FractalEngine::GetCenterRe() const {
    return m_centerRe.ToText();
}

std::string FractalEngine::GetCenterIm() const {
    return m_centerIm.ToText();
}

std::string FractalEngine::GetPixelRe(int x, int y, int width, int height) const {
    return Moved(m_centerRe, m_halfWidth, ToImagePoint(x, y, width, height).x, width).ToText();
}

std::string FractalEngine::GetPixelIm(int x, int y, int width, int height) const {
    return Moved(m_centerIm, m_halfHeight, ToImagePoint(x, y, width, height).y, height).ToText();
}

DecimalNumber FractalEngine::Zoom() const {
    return 2 / ToExtent(m_halfHeight);
}

std::string FractalEngine::GetZoomText() const {
    const Scientific zoom = DigitsOf(Zoom());
    if (zoom.exponent < MIN_PLAIN_EXPONENT || zoom.exponent > MAX_PLAIN_EXPONENT) {
        return zoom.CutTo(ZOOM_TEXT_DIGITS - 1).ExponentText();
    }
    if (zoom.exponent < 0) return zoom.CutTo(ZOOM_TEXT_DIGITS).PlainText();
    const int exponent = static_cast<int>(zoom.exponent);
    if (exponent < 3) return zoom.LeadingDigits(exponent + 1);
    // The mantissa grows with the zoom, up to 12 digits: 1234 reads 1.23E3 and 123456 reads
    // 1.2345E5.
    return Mantissa(zoom, std::min(exponent, ZOOM_TEXT_DIGITS)) + Format("E%d", exponent);
}

std::string FractalEngine::GetZoomShortText() {
    return FormatZoomShort(Zoom());
}

std::string FractalEngine::FormatZoomShort(const DecimalNumber& zoom) {
    const Scientific value = DigitsOf(zoom);
    const int exponent = static_cast<int>(std::max<std::int64_t>(value.exponent, 0));
    // Stored on every call, with zooms below 1 counted as exponent 0, so asking for the text also
    // refreshes it.
    m_zoomExponent = exponent;
    // Three characters, such as 2.5 for 2.53. From 10 on the exponent form takes over: 12.3 gives
    // 1.2e001.
    if (exponent == 0) return value.CutTo(ZOOM_TEXT_DIGITS).PlainText().substr(0, 3);
    return Mantissa(value, exponent == 1 ? 2 : 3) + Format("e%03d", exponent);
}

std::string FractalEngine::GetInfoText() const {
    std::string text = "MANDELBROT:\n";
    const auto add = [&](const std::string& key, const std::string& value) { text += key + ":" + value + "\n"; };
    add("R-Start", m_rStart.ToText());
    add("R-Stop", m_rStop.ToText());
    add("I-Start", m_iStart.ToText());
    add("I-Stop", m_iStop.ToText());
    add("Max-Iter", std::to_string(m_maxIterations));
    if (!m_iterationMap.Empty()) {
        const IterationRange range = GetIterationRange();
        add("Iter-Min", std::to_string(range.min));
        add("Iter-Max", std::to_string(range.max));
    }
    return text;
}
