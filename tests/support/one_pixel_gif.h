#pragma once

#include <string>

// A GIF of one pixel, in the colour 0x102030, at (left, top) on a screen of the given size. Qt tells the size of the
// pixel's frame, but decodes it onto the whole screen.
inline std::string OnePixelGif(int screenWidth, int screenHeight, int left = 0, int top = 0) {
    const auto word = [](int value) { return std::string{static_cast<char>(value), static_cast<char>(value >> 8)}; };
    using namespace std::string_literals;
    return "GIF89a"s + word(screenWidth) + word(screenHeight) + "\x80\0\0\x10\x20\x30\0\0\0,"s + word(left) +
           word(top) + word(1) + word(1) + "\0\2\2D\1\0;"s;
}
