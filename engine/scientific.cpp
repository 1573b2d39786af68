/*
 * Reads decimal text into a sign, significant digits and the power of ten of the first digit, and
 * writes it back in plain or exponent form. The helpers each remove from the front of the view
 * what they recognise, so Parse is a single pass from left to right. It ends in CutTo, which
 * strips trailing zeros, and ExponentText builds on PlainText.
 */
#include "engine/scientific.h"

#include <algorithm>

#include "util/number_text.h"

namespace {

constexpr std::string_view WHITE_SPACE = " \t\r\n";

bool Skip(std::string_view& text, std::string_view oneOf) {
    if (text.empty() || oneOf.find(text.front()) == std::string_view::npos) return false;
    text.remove_prefix(1);
    return true;
}

// True for a minus.
bool TakeSign(std::string_view& text) {
    const bool negative = text.starts_with('-');
    Skip(text, "+-");
    return negative;
}

std::string_view TakeDigits(std::string_view& text) {
    const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
    text.remove_prefix(digits.size());
    return digits;
}

}  // namespace

std::optional<Scientific> Scientific::Parse(std::string_view text) {
    while (Skip(text, WHITE_SPACE)) {
    }
    const bool negative = TakeSign(text);
    std::string digits(TakeDigits(text));
    // Taken before the fraction is appended, as the whole part alone sets the magnitude: "12.5"
    // gives 1 and ".5" gives -1.
    std::int64_t exponent = std::ssize(digits) - 1;
    if (Skip(text, ".")) digits += TakeDigits(text);
    if (digits.empty()) return std::nullopt;

    if (Skip(text, "eE")) {
        const int sign = TakeSign(text) ? -1 : 1;
        const std::string_view power = TakeDigits(text);
        if (power.empty()) return std::nullopt;
        exponent += sign * LeadingInt(power);
    }
    if (text.find_first_not_of(WHITE_SPACE) != std::string_view::npos) return std::nullopt;

    const std::size_t zeros = digits.find_first_not_of('0');
    // Zero has one form, so "-0.0" loses its sign and "0E7" its exponent.
    if (zeros == std::string::npos) return Scientific{};
    // "0.00125" arrives as "000125" with exponent 0; dropping three zeros leaves "125" and -3. The
    // cut is no shorter than the digits, so it removes just trailing zeros.
    return Scientific{negative, digits.substr(zeros), exponent - static_cast<std::int64_t>(zeros)}.CutTo(digits.size());
}

Scientific Scientific::CutTo(std::size_t significantDigits) const {
    Scientific cut{negative, digits.substr(0, significantDigits), exponent};
    cut.digits.erase(cut.digits.find_last_not_of('0') + 1);
    return cut;
}

std::string Scientific::LeadingDigits(std::size_t count) const {
    std::string leading = digits.substr(0, count);
    leading.resize(count, '0');
    return leading;
}

std::string Scientific::PlainText() const {
    const std::string sign = negative ? "-" : "";
    // The first digit's place follows from the exponent: -3 puts two zeros after the point.
    if (exponent < 0) return sign + "0." + std::string(-exponent - 1, '0') + digits;
    const std::size_t whole = exponent + 1;
    return sign + LeadingDigits(whole) + (digits.size() > whole ? '.' + digits.substr(whole) : "");
}

std::string Scientific::ExponentText() const {
    // With exponent 0 the point falls behind the first digit. A negative exponent brings its own
    // minus.
    return Scientific{negative, digits, 0}.PlainText() + (exponent < 0 ? "E" : "E+") + std::to_string(exponent);
}
