#include "ui/location_text.h"

#include "engine/fractal_engine.h"
#include "engine/scientific.h"
#include "numeric/fixed_float.h"
#include "ui/typed_text.h"
#include "util/string_table.h"

namespace {

// What FixedFloat holds.
constexpr int INTEGER_DIGITS = 8;
constexpr int FRACTION_DIGITS = 8 * (FIXEDFLOAT_MAX_LIMBS - 1);

// The carriage return of a CR LF is trimmed with the cell.
StringTable Rows(std::string_view text) {
    return {text, ":", "\n"};
}

// The value of the one row with this key.
std::optional<std::string_view> ValueOf(const StringTable& rows, std::string_view key) {
    std::optional<std::string_view> value;
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (TrimText(rows.GetRow(row).GetCell(0)) != key) continue;
        if (value) return std::nullopt;
        value = TrimText(rows.GetRow(row).GetCell(1));
    }
    return value;
}

// With the digits that FixedFloat keeps, so that equal corners have equal texts.
std::optional<std::string> Corner(const StringTable& rows, std::string_view key) {
    const auto corner = Scientific::Parse(ValueOf(rows, key).value_or(""));
    if (!corner || corner->exponent >= INTEGER_DIGITS) return std::nullopt;
    if (corner->exponent < -FRACTION_DIGITS) return "0";
    return corner->CutTo(corner->exponent + 1 + FRACTION_DIGITS).PlainText();
}

}  // namespace

bool IsLocationText(std::string_view text) {
    const StringTable rows = Rows(text);
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (TrimText(rows.GetRow(row).GetCell(0)) == "MANDELBROT") return true;
    }
    return false;
}

std::optional<CornerTexts> ReadLocationText(std::string_view text) {
    const StringTable rows = Rows(text);
    const auto rStart = Corner(rows, "R-Start");
    const auto rStop = Corner(rows, "R-Stop");
    const auto iStart = Corner(rows, "I-Start");
    const auto iStop = Corner(rows, "I-Stop");
    if (!rStart || !rStop || !iStart || !iStop) return std::nullopt;

    // Of the real range only the middle counts, so its ends may come in either order.
    if (*rStart == *rStop || !FractalEngine::AreValidCorners(*rStart, *rStop, *iStart, *iStop)) return std::nullopt;
    return CornerTexts{*rStart, *rStop, *iStart, *iStop};
}
