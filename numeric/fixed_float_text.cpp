/*
 * Turns text into the limbs of a FixedFloat and back. Parsing eats the text from the front: white
 * space, sign, integer digits, then fraction digits, which are packed eight to a limb. The integer
 * step has to run first, because the fraction step leaves limb 0 alone and sets the final limb
 * count.
 */
#include <algorithm>

#include "numeric/fixed_float.h"
#include "util/number_text.h"

namespace {

constexpr std::string_view DIGITS = "0123456789";
constexpr std::string_view DIGITS_AND_POINT = "0123456789.";
constexpr std::string_view WHITE_SPACE = " \t\r\n";

// Removes from the front of a text the characters that belong to a set, and returns them.
std::string_view Take(std::string_view& text, std::string_view set) {
    const std::string_view taken = text.substr(0, text.find_first_not_of(set));
    text.remove_prefix(taken.size());
    return taken;
}

bool Skip(std::string_view& text, char expected) {
    if (!text.starts_with(expected)) return false;
    text.remove_prefix(1);
    return true;
}

int ExponentOf(std::string_view text) {
    std::size_t mark = text.find('E');
    if (mark == std::string_view::npos) mark = text.find('e');
    return mark == std::string_view::npos ? 0 : LeadingInt(text.substr(mark + 1));
}

}  // namespace

void FixedFloat::Parse(std::string_view text) {
    Take(text, WHITE_SPACE);
    m_negative = Skip(text, '-');
    if (const int exponent = ExponentOf(text); exponent < 0) {
        // 1.5E-3 loses its point to give the digits 15, with 3 - 1 = 2 zeros put ahead of them:
        // 0.0015.
        std::string digits(Take(text, DIGITS_AND_POINT));
        std::erase(digits, '.');
        ParseInteger("0");
        ParseFraction(-std::int64_t{exponent} - 1, digits);
    } else {
        ParseInteger(Take(text, DIGITS));
        if (Skip(text, '.')) ParseFraction(0, Take(text, DIGITS));
    }
}

void FixedFloat::ParseInteger(std::string_view digits) {
    std::int64_t integer = 0;
    for (const char c : digits) {
        const int digit = c - '0';
        // The test comes before the multiplication, which therefore cannot overflow. Once
        // saturated, the value stays so whatever digits follow.
        integer = integer > (SATURATED - digit) / 10 ? SATURATED : integer * 10 + digit;
    }
    m_limbs[0] = integer;
    m_limbCount = digits.empty() ? 0 : 1;
}

// A fraction that fills its last limb is followed by a limb of zeros.
void FixedFloat::ParseFraction(std::int64_t leadingZeros, std::string_view digits) {
    const std::int64_t places = leadingZeros + std::ssize(digits);
    const std::int64_t capacity = Capacity(g_fixedFloatLimbLimit);
    // One limb for the integer part and one for digits that do not fill a limb: 4 places give 4 /
    // 8 + 2 = 2 limbs.
    m_limbCount = static_cast<int>(std::min(places / DIGITS_PER_LIMB + 2, capacity));
    std::int64_t place = 0;
    for (int i = 1; i < m_limbCount; ++i) {
        std::int64_t limb = 0;
        for (int d = 0; d < DIGITS_PER_LIMB; ++d, ++place) {
            limb = limb * 10 + (leadingZeros <= place && place < places ? digits[place - leadingZeros] - '0' : 0);
        }
        m_limbs[i] = limb;
    }
}

std::string FixedFloat::ToText() const {
    if (m_limbCount == 0) return "0";
    std::string text = m_negative ? "-" : "";
    text.append(std::to_string(m_limbs[0])).push_back('.');
    // Adding the base keeps leading zeros, and the 1 it puts in front is skipped: 150000 becomes
    // 100150000, then 00150000.
    for (const std::int64_t limb : Limbs().subspan(1)) text.append(std::to_string(LIMB_BASE + limb), 1);
    // The point stops this search, so an integer part such as 100 keeps its zeros.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}
