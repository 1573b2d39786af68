#include "ui/typed_text.h"

#include <utility>

namespace {

// The length of the blank that the text ends with; 0 if it ends with none.
std::size_t TrailingBlankLength(std::string_view text) {
    if (text.empty()) return 0;
    if (text.ends_with("\u00A0")) return 2;
    if (text.back() == '\xA0') {
        // Alone it is the non-breaking space of Latin-1; after another high byte it ends a UTF-8 character.
        const bool alone = text.size() == 1 || static_cast<unsigned char>(text[text.size() - 2]) < 0x80;
        return alone ? 1 : 0;
    }
    return std::string_view(" \t\r\n").find(text.back()) != std::string_view::npos ? 1 : 0;
}

bool IsExponentMark(char c) {
    return c == 'e' || c == 'E';
}

}  // namespace

std::string_view TrimText(std::string_view text) {
    while (const std::size_t length = TrailingBlankLength(text)) text.remove_suffix(length);
    while (text.starts_with(' ')) text.remove_prefix(1);
    return text;
}

std::string FilterNumberText(std::string_view text) {
    std::string number;
    bool hadExponent = false;
    bool hadPoint = false;
    bool hadMinus = false;
    for (const char c : text) {
        bool keep = c >= '0' && c <= '9';
        if (IsExponentMark(c)) keep = !std::exchange(hadExponent, true);
        if (c == '.') keep = !std::exchange(hadPoint, true);
        if (c == '-') keep = !std::exchange(hadMinus, true) || IsExponentMark(number.back());
        if (keep) number += c;
    }
    return number;
}
