#include "ui/newton/nucleus_search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "ui/newton/step_threads.h"
#include "util/number_text.h"
#include "util/saturate.h"

namespace {

// Iterates 0 for a whole period and gives the last point. While each point z(n) is squared, `follow` does its own work
// on it, on a third thread. `status` gets n and the percentage done.
std::optional<DecimalComplex> FollowOrbit(const DecimalComplex& c, int period, const SearchMonitor& monitor,
                                          const std::function<void(int, const DecimalComplex&)>& follow,
                                          const std::function<void(int, int)>& status) {
    int n = 0;
    DecimalComplex z;
    DecimalComplex next;
    SideThreads threads = MakeStepThreads({
        [&] { next.re = (z.re + z.im) * (z.re - z.im) + c.re; },
        [&] { next.im = (z.re + z.re) * z.im + c.im; },
        [&] { follow(n, z); },
    });
    for (; n < period; ++n) {
        if (monitor.stop) return std::nullopt;
        if (n % STATUS_INTERVAL == 0) status(n, static_cast<int>(std::int64_t{n} * 100 / period));
        threads.RunRound();
        std::swap(z, next);
    }
    return z;
}

DecimalNumber RoughSquaredModulus(const DecimalComplex& z) {
    const DecimalPrecision precision(ESTIMATE_DIGITS);
    return SquaredModulus(z + DecimalComplex());  // the sum cuts the digits off
}

// ---- One pass

// What a pass over the period has found out about its c.
struct NewtonStep {
    DecimalComplex delta;       // from c to the next one
    DecimalComplex derivative;  // of the orbit's last point, by c
    int digits = 0;             // of the orbit
    // For each divisor of the period, the power of ten of the step toward a nucleus of that period.
    std::map<int, int> divisorSteps;
};

struct PassDigits {
    int orbit;
    int derivative;
};

// Nothing if the derivative is 0.
std::optional<NewtonStep> NewtonPass(const DecimalComplex& c, int period, PassDigits digits, int number,
                                     const std::string& deltaText, const SearchMonitor& monitor) {
    NewtonStep step;
    DecimalComplex& dz = step.derivative;
    const auto stepDerivative = [&](int n, const DecimalComplex& z) {
        if (n > 0 && period % n == 0) step.divisorSteps[n] = IsZero(z) ? INT_MIN : Magnitude(z) - Magnitude(dz);
        const DecimalPrecision precision(digits.derivative);
        dz = (z + z) * dz + g_complexOne;
    };
    const auto status = [&](int, int percent) {
        monitor.showStatus(Format("Newton-Raphson %d(%d%%) %s", number, percent, deltaText.c_str()));
    };

    const DecimalPrecision orbitPrecision(digits.orbit);
    const auto z = FollowOrbit(c, period, monitor, stepDerivative, status);
    if (!z || IsZero(dz)) return std::nullopt;

    const DecimalPrecision stepPrecision(digits.derivative);
    step.delta = (DecimalComplex() - *z) / dz;
    step.digits = digits.orbit;
    return step;
}

// "143" for 1.5E-143, and nothing for a value that is written without an exponent.
std::string ExponentText(const DecimalNumber& value) {
    const std::string text = value.ToText();
    const std::size_t mark = text.find('E');
    if (mark == std::string::npos) return {};
    return text.substr(text[mark + 1] == '-' ? mark + 2 : mark + 1);
}

// How far the search has come, and how far it has to go.
std::string DeltaText(const DecimalNumber& squaredStep, const DecimalNumber& threshold) {
    const std::string goal = ExponentText(threshold);
    return ExponentText(squaredStep) + (goal.empty() ? "" : "/" + goal);
}

// ---- Telling a nucleus from a false one

// A step that confirms a nucleus is this many powers of ten shorter than the minibrot is wide.
constexpr int CONFIRMED_DIGITS = 4;

// A minibrot is hardly ever smaller than 1 / derivative². These are the decimal places of that width.
std::int64_t MinibrotPlaces(const NewtonStep& step) {
    return 2 * (std::int64_t{std::max(Magnitude(step.derivative), 0)} + 1);
}

int DigitsToConfirm(const NewtonStep& step) {
    return SaturateToInt(MinibrotPlaces(step) + CONFIRMED_DIGITS + NEWTON_GUARD_DIGITS);
}

DecimalNumber ConfirmingThreshold(const NewtonStep& step) {
    return DecimalNumber(Format("1E-%d", SaturateToInt(2 * (MinibrotPlaces(step) + CONFIRMED_DIGITS))));
}

bool Confirms(const NewtonStep& step) {
    return step.digits >= DigitsToConfirm(step) && RoughSquaredModulus(step.delta) < ConfirmingThreshold(step);
}

// The orbit's last point is the step times the derivative.
bool HasEscaped(const NewtonStep& step) {
    return RoughSquaredModulus(step.delta) * RoughSquaredModulus(step.derivative) > 4;
}

int TruePeriod(const NewtonStep& confirming, int period) {
    for (const auto& [divisor, magnitude] : confirming.divisorSteps) {
        if (magnitude < -(MinibrotPlaces(confirming) + CONFIRMED_DIGITS / 2)) return divisor;
    }
    return period;
}

// ---- Sparing work

// The derivative only scales the step, so it needs no more digits than the step adds to c, of which half are known.
PassDigits AllDigits(int most) {
    return {most, std::min(most / 2 + ESTIMATE_DIGITS, most)};
}

// The digits that the coming pass can get right, given the last two steps. If the last one gained g digits, the coming
// one gains 2g and leaves an error that is another 4g below.
PassDigits DigitsWorthComputing(const DecimalComplex& beforeLast, const DecimalComplex& last, int most) {
    constexpr int SPARE_DIGITS = 80;
    if (IsZero(last)) return AllDigits(most);

    const std::int64_t places = std::max(-Magnitude(last), 0);
    const std::int64_t gain = IsZero(beforeLast) ? 0 : std::max<std::int64_t>(Magnitude(beforeLast) + places, 0);
    const int orbit = std::min(SaturateToInt(places + 6 * gain + SPARE_DIGITS), most);
    return {orbit, std::min(SaturateToInt(std::max<std::int64_t>(orbit - places, 0) + ESTIMATE_DIGITS), orbit)};
}

// True when c was better than expected, so that the step is little but the orbit's rounding error.
bool IsNoise(const NewtonStep& step) {
    constexpr int LEAST_GOOD_DIGITS = 20;
    return IsZero(step.delta) || Magnitude(step.delta) < LEAST_GOOD_DIGITS - step.digits;
}

struct Shortcut {
    int passes = 0;
    DecimalComplex delta;  // the sum of their steps
};

// From afar, a minibrot and its bulbs look like one root of multiplicity m, and each step is a mere (m − 1) / m of the
// one before: hundreds of passes on a straight line. If the last two steps show that ratio to t digits, the line holds
// for the next t / 3 powers of ten, and the steps along it are a geometric series.
Shortcut FindShortcut(const DecimalComplex& beforeLast, const DecimalComplex& last) {
    constexpr int LEAST_MATCHING_DIGITS = 9;
    constexpr int MOST_MULTIPLICITY = 1000;
    const int multiplicity = ((beforeLast / (beforeLast - last)).re + DecimalNumber(0.5)).ToInt();
    if (multiplicity < 2 || multiplicity > MOST_MULTIPLICITY) return {};

    const DecimalNumber ratio = DecimalNumber(multiplicity - 1) / multiplicity;
    const DecimalComplex mismatch = last - DecimalComplex{ratio, 0} * beforeLast;
    const int matchingDigits = IsZero(mismatch) ? 0 : Magnitude(last) - Magnitude(mismatch);
    if (matchingDigits < LEAST_MATCHING_DIGITS) return {};

    const int passes = SaturateToInt(matchingDigits / 3.0 / std::log10(multiplicity / (multiplicity - 1.0)));
    return {passes, DecimalComplex{(1 - ratio.Power(passes)) * DecimalNumber(multiplicity - 1), 0} * last};
}

// ---- The search

class NewtonIteration {
public:
    NewtonIteration(DecimalComplex start, int period, int passLimit, const SearchMonitor& monitor)
        : m_c(std::move(start)), m_period(period), m_passLimit(passLimit), m_monitor(monitor) {}

    // Makes a pass at no more than the thread's precision and takes its step. The goal is for the status text.
    bool Advance(const DecimalNumber& goal);

    const DecimalComplex& Position() const { return m_c; }
    const NewtonStep& LastStep() const { return m_last; }
    int Passes() const { return m_passes; }

private:
    void TakeShortcut(int digits);

    DecimalComplex m_c;
    int m_period;
    int m_passLimit;
    const SearchMonitor& m_monitor;

    int m_passes = 0;
    NewtonStep m_last;
    DecimalComplex m_beforeLast;  // 0 unless it led straight to the last step
};

bool NewtonIteration::Advance(const DecimalNumber& goal) {
    const int most = DecimalPrecision::Current();
    const PassDigits digits = DigitsWorthComputing(m_beforeLast, m_last.delta, most);
    const std::string deltaText = m_passes == 0 ? "" : DeltaText(RoughSquaredModulus(m_last.delta), goal);
    TakeShortcut(digits.derivative);
    if (m_passes >= m_passLimit) return false;

    auto step = NewtonPass(m_c, m_period, digits, m_passes, deltaText, m_monitor);
    if (step && digits.orbit < most && IsNoise(*step)) {
        step = NewtonPass(m_c, m_period, AllDigits(most), m_passes, deltaText, m_monitor);
    }
    if (!step) return false;
    ++m_passes;
    m_c += step->delta;
    m_beforeLast = std::exchange(m_last, std::move(*step)).delta;
    return true;
}

void NewtonIteration::TakeShortcut(int digits) {
    Shortcut shortcut;
    {
        const DecimalPrecision precision(digits);
        shortcut = FindShortcut(m_beforeLast, m_last.delta);
    }
    if (shortcut.passes == 0) return;
    m_c += shortcut.delta;
    m_passes += shortcut.passes;
    m_last.delta = {};
}

bool HasConverged(const NewtonStep& step, const DecimalNumber& eps) {
    return RoughSquaredModulus(step.derivative) * eps > 1 || RoughSquaredModulus(step.delta) < eps;
}

}  // namespace

std::optional<Nucleus> NewtonSearch(const DecimalComplex& start, int period, int passLimit, const DecimalNumber& zoom,
                                    const SearchMonitor& monitor) {
    NewtonIteration iteration(start, period, passLimit, monitor);
    const NewtonStep& step = iteration.LastStep();
    const DecimalNumber eps = 1 / (zoom * zoom * zoom);
    do {
        if (!iteration.Advance(eps)) return std::nullopt;
    } while (!HasConverged(step, eps));
    const int passes = iteration.Passes() - 1;

    while (!Confirms(step)) {
        if (HasEscaped(step) || DigitsToConfirm(step) > DECIMAL_MAX_DIGITS) return std::nullopt;
        const DecimalPrecision precision(std::max(DigitsToConfirm(step), DecimalPrecision::Current()));
        if (!iteration.Advance(ConfirmingThreshold(step))) return std::nullopt;
    }
    return Nucleus{iteration.Position(), TruePeriod(step, period), passes, DigitsToConfirm(step)};
}

std::optional<DecimalComplex> EstimateMinibrotSize(const DecimalComplex& c, int period, const SearchMonitor& monitor) {
    DecimalComplex l = g_complexOne;
    DecimalComplex b = g_complexOne;
    const auto accumulate = [&](int n, const DecimalComplex& z) {
        if (n == 0) return;
        const DecimalPrecision precision(ESTIMATE_DIGITS);
        l = g_complexTwo * z * l;
        b += g_complexOne / l;
    };
    const auto status = [&](int n, int percent) {
        if (n > 0) monitor.showStatus(Format("Determine size %d%%...", percent));
    };
    if (!FollowOrbit(c, period, monitor, accumulate, status)) return std::nullopt;

    const DecimalPrecision precision(ESTIMATE_DIGITS);
    return g_complexOne / (b * l * l);
}
