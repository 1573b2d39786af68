/*
 * Reads and prints numbers through the C library, with the calling thread switched to the "C"
 * locale for the length of each call. Other threads keep their own locale.
 */
#include "util/number_text.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Puts the calling thread in the "C" locale for as long as it lives.
class ClassicLocale {
public:
    ClassicLocale() {
        // Made by the first call and kept, since every later one uses it again.
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
        m_previous = uselocale(classic);
    }
    ClassicLocale(const ClassicLocale&) = delete;
    ClassicLocale& operator=(const ClassicLocale&) = delete;
    ~ClassicLocale() { uselocale(m_previous); }

private:
    locale_t m_previous;
};

}  // namespace

int LeadingInt(std::string_view text) {
    const ClassicLocale classic;
    // The copy supplies the closing NUL that a view may lack. "3000000000" comes out as INT_MAX.
    return static_cast<int>(std::clamp<long>(std::strtol(std::string(text).c_str(), nullptr, 10), INT_MIN, INT_MAX));
}

double LeadingReal(std::string_view text) {
    const ClassicLocale classic;
    return std::strtod(std::string(text).c_str(), nullptr);
}

std::string Format(const char* format, ...) {
    const ClassicLocale classic;
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string text(std::max(length, 0), '\0');
    // The measuring pass has used up the arguments, so they are started afresh.
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}
