#pragma once

#include <optional>
#include <string>
#include <string_view>

// A location as it travels by clipboard: a line "MANDELBROT:" and a line "key:value" for each corner.

// Plain decimal numbers, as FixedFloat reads them.
struct CornerTexts {
    std::string rStart, rStop, iStart, iStop;
};

bool IsLocationText(std::string_view text);

// Nothing if a corner is missing, given twice or no number within the plane, or if the corners enclose no view that the
// engine can hold.
std::optional<CornerTexts> ReadLocationText(std::string_view text);
