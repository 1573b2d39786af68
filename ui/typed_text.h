#pragma once

#include <string>
#include <string_view>

// Tidying of what the user has typed or pasted.

// Without its leading blanks and its trailing blanks, tabs, line ends and non-breaking spaces.
std::string_view TrimText(std::string_view text);

// Only the characters of a number: the digits, the first point, the first 'e' or 'E', the first minus and the minus of
// the exponent.
std::string FilterNumberText(std::string_view text);
