// The input is the text of a number, as typed into a dialog. Every parser reads it, and where they all know its form
// they must agree.

#include <cmath>

#include "engine/scientific.h"
#include "numeric/decimal_number.h"
#include "tests/fuzz/engine_trial.h"
#include "tests/fuzz/fuzz_target.h"
#include "ui/typed_text.h"
#include "util/number_text.h"

namespace {

void TryFixedFloat(std::string_view text, int precision) {
    FixedFloat::SetPrecision(precision);
    const FixedFloat value(text);
    Require(std::isfinite(value.ToDouble()), "a FixedFloat is finite");
    Require(FixedFloat(value.ToText()).ToText() == value.ToText(), "a FixedFloat reads its own text");
    floatexp().setFixedFloat(value);
    (value.Square() - value * 3).ToText();
}

void TryDecimalNumber(std::string_view text) {
    const DecimalNumber value(text);
    value.ToInt();
    // The argument is the number of digits to give up, so this writes at most 12. The result is
    // dropped: the call only has to survive the input.
    value.ToText(DECIMAL_DIGITS - 12);
    Require(!value.IsFinite() || DecimalNumber(value.ToText()) == value, "a DecimalNumber reads its own text");
}

void CompareParsers(std::string_view text, const Scientific& value) {
    constexpr int EXPONENTS_IN_COMMON = 18;
    // The integer part of a FixedFloat ends at 9223372036854775807, so 9.2E+18 still fits and
    // 1E+19 doesn't.
    if (std::abs(value.exponent) > EXPONENTS_IN_COMMON || value.digits.empty()) return;
    const std::string plain = value.PlainText();
    Require(LeadingReal(text) == LeadingReal(value.ExponentText()), "Scientific keeps the value");
    Require(DecimalNumber(value.ExponentText()) == DecimalNumber(plain), "both texts of a Scientific are one value");
    Require(DecimalNumber(plain).ToInt() == LeadingInt(plain), "the integer parts agree");

    // The limit from TryFixedFloat(text, 20) is still in force here and could cut digits off.
    FixedFloat::SetPrecision(0);
    const double real = LeadingReal(plain);
    // Exponent 18 is exempt because 9.5E+18 has it too, but saturates. The error is relative, so
    // 1E-18 must come out as accurately as 1E+17.
    Require(value.exponent == EXPONENTS_IN_COMMON || std::abs(FixedFloat(plain).ToDouble() / real - 1) < 1e-14,
            "FixedFloat keeps the value");
}

// The text serves first as the real part, then as the zoom, on one engine. The second try starts
// from whatever the first one left, so go takes the state anew each time.
void TryAsLocation(const std::string& text) {
    EngineTrial engine;
    const auto go = [&](const std::string& re, const std::string& zoom) {
        const std::string before = engine.State();
        if (engine->SetPosition(re, "0.5", zoom)) return engine.RequireSavable();
        Require(engine.State() == before, "a refused location changes nothing");
    };
    go(text, "1");
    go("0.25", text);
}

}  // namespace

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = AsText(data, size);
    LeadingInt(text);
    LeadingReal(text);
    TryFixedFloat(text, 0);
    TryFixedFloat(text, 20);
    TryDecimalNumber(text);

    const std::string filtered = FilterNumberText(TrimText(text));
    Require(FilterNumberText(filtered) == filtered, "a filtered text passes the filter whole");
    // Other parsers also take texts that are only partly numbers, as FixedFloat reads .00000005x1
    // up to the x, so agreement is demanded only for what Scientific::Parse accepts.
    if (const auto value = Scientific::Parse(text)) {
        CompareParsers(text, *value);
        TryAsLocation(std::string(text));
    }
    return 0;
}
