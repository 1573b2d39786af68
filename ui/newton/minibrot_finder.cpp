#include "ui/newton/minibrot_finder.h"

#include <algorithm>
#include <cmath>

#include "ui/newton/nucleus_search.h"
#include "ui/newton/period_search.h"
#include "util/number_text.h"
#include "util/saturate.h"

namespace {

constexpr int PERIOD_LIMIT = 100'000'000;
constexpr int PASS_LIMIT = 10'000;

int ZoomExponent(const std::string& zoom) {
    const std::size_t mark = zoom.find_first_of("Ee");
    return mark == std::string::npos ? 0 : LeadingInt(zoom.substr(mark + 1));
}

// Minus infinity for a zoom of 0.
double ZoomLog2(const std::string& zoom) {
    constexpr std::size_t MANTISSA_LENGTH = 24;
    constexpr double LOG10_OF_2 = 0.30103;
    const double mantissa = LeadingReal(zoom.substr(0, std::min(zoom.find_first_of("eE+-"), MANTISSA_LENGTH)));
    return (std::log10(mantissa) + ZoomExponent(zoom)) / LOG10_OF_2;
}

// The zooms themselves, every digit: their logarithms are rounded, and one cut to an int is up to an octave short.
bool IsDeeper(const std::string& zoom, const std::string& than) {
    const DecimalPrecision precision(DECIMAL_MAX_DIGITS);
    return DecimalNumber(zoom) > DecimalNumber(than);
}

// The digits that tell the view's pixels apart.
int BaseDigits(const NewtonRequest& request) {
    return std::clamp(ZoomExponent(request.zoom), 0, DECIMAL_MAX_DIGITS) + NEWTON_GUARD_DIGITS;
}

// Without its fraction, and from 1000 on with an exponent and at most twelve digits.
std::string ZoomText(const DecimalNumber& zoom) {
    constexpr int MOST_DIGITS = 12;
    std::string text = zoom.ToText();
    if (text.find('E') != std::string::npos) return text;

    text = text.substr(0, text.find('.'));
    const int exponent = static_cast<int>(text.size()) - 1;
    if (exponent < 3) return text;
    return text.substr(0, std::min(exponent, MOST_DIGITS)).insert(1, 1, '.') + Format("E%d", exponent);
}

std::string MinibrotZoom(const DecimalComplex& size) {
    const DecimalPrecision precision(ESTIMATE_DIGITS);
    return ZoomText(DecimalNumber(0.25) / SquaredModulus(size).SquareRoot());
}

double ShareOfDepth(NewtonBehaviour behaviour) {
    switch (behaviour) {
        case NewtonBehaviour::Minibrot: break;
        case NewtonBehaviour::ThreeQuarters: return 3.0 / 4;
        case NewtonBehaviour::SevenEighths: return 7.0 / 8;
        case NewtonBehaviour::FifteenSixteenths: return 15.0 / 16;
    }
    return 1;
}

// Each doubling of the pattern on the way down costs every pixel another period, and there are up to 15 of them. The
// minibrot's outline takes as many again.
int LeastIterations(int period, NewtonBehaviour behaviour) {
    constexpr std::int64_t PERIODS_AT_MINIBROT = 32;
    constexpr std::int64_t PERIODS_ON_THE_WAY = 8;
    return SaturateToInt(period * (behaviour == NewtonBehaviour::Minibrot ? PERIODS_AT_MINIBROT : PERIODS_ON_THE_WAY));
}

std::optional<Nucleus> FindNucleus(const NewtonRequest& request, const SearchMonitor& monitor) {
    const DecimalComplex start = {DecimalNumber(request.re), DecimalNumber(request.im)};
    const DecimalNumber zoom =
        DecimalNumber(request.zoom) * DecimalNumber(std::max(SaturateToInt(request.zoomSize), 1));
    const int digits = BaseDigits(request);
    if (!(zoom > 0) || 2 * digits > DECIMAL_MAX_DIGITS) return std::nullopt;

    const DecimalPrecision boxPrecision(digits);
    const auto [period, steps] = FindPeriod(start, zoom, PERIOD_LIMIT, monitor);
    monitor.showPeriod(period);
    if (period == 0) return std::nullopt;
    monitor.showStatus(Format("period=%d (steps:%d)\n", period, steps));

    const DecimalPrecision newtonPrecision(2 * digits);
    auto nucleus = NewtonSearch(start, period, PASS_LIMIT, zoom, monitor);
    if (!nucleus || nucleus->passes == 0) return std::nullopt;
    if (nucleus->period != period) monitor.showPeriod(nucleus->period);
    return nucleus;
}

}  // namespace

std::optional<std::string> ChooseZoom(const DecimalComplex& size, const NewtonRequest& request) {
    if (IsZero(size)) return std::nullopt;
    std::string zoom = MinibrotZoom(size);
    if (!IsDeeper(zoom, request.zoom)) return std::nullopt;
    if (request.behaviour == NewtonBehaviour::Minibrot) return zoom;

    const DecimalPrecision precision(BaseDigits(request));
    zoom = DecimalNumber(2).Power(SaturateToInt(ZoomLog2(zoom) * ShareOfDepth(request.behaviour))).ToText();
    if (!IsDeeper(zoom, request.zoom)) return std::nullopt;
    return zoom;
}

std::optional<NewtonResult> FindNearestMinibrot(const NewtonRequest& request, const SearchMonitor& monitor) {
    const auto nucleus = FindNucleus(request, monitor);
    if (!nucleus) return std::nullopt;

    // The view's digits won't do: where the orbit passes close to 0 they would leave nothing but noise.
    const DecimalPrecision precision(nucleus->digits);
    const auto size = EstimateMinibrotSize(nucleus->c, nucleus->period, monitor);
    const auto zoom = size ? ChooseZoom(*size, request) : std::nullopt;
    if (!zoom) return std::nullopt;
    return NewtonResult{nucleus->c.re.ToExactText(), nucleus->c.im.ToExactText(), *zoom, nucleus->period,
                        LeastIterations(nucleus->period, request.behaviour)};
}
