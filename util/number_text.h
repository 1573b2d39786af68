#pragma once

#include <string>
#include <string_view>

// Numbers as text, the same in every locale.

// The number that a text starts with, after any white space and with an optional sign; 0 when there is none.
// An integer saturates, a real overflows to infinity.
int LeadingInt(std::string_view text);
double LeadingReal(std::string_view text);

// As printf, always with a decimal point.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
