#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

// A GIF of the colour 0x102030 over its whole screen. With `keepsScreen` its frame has a transparent colour and asks
// for the screen to be restored after it, so that a decoder keeps a copy of what was under it. A run of one colour
// packs into about a kilobyte a megapixel.
inline std::string FlatGif(int width, int height, bool keepsScreen = false) {
    const auto word = [](int value) { return std::string{static_cast<char>(value), static_cast<char>(value >> 8)}; };
    using namespace std::string_literals;
    std::string gif = "GIF89a"s + word(width) + word(height) + "\x80\0\0\0\0\0\x10\x20\x30"s;
    if (keepsScreen) gif += "\x21\xF9\x04\x0D\0\0\0\0"s;  // restore the previous screen; colour 0 is transparent
    gif += ","s + word(0) + word(0) + word(width) + word(height) + "\0\2"s;

    // Codes of the LZW stream: colour 1, then each new code the run of the one before and a pixel more. A reader's
    // table grows one code behind the writer's, and its codes widen when it fills their width.
    constexpr int CLEAR = 4, END = 5, FIRST = 6, LAST = 4000;
    std::string codes;
    std::uint64_t bits = 0;
    int bitCount = 0;
    int index = 0;  // of the code since the last clear
    const auto put = [&](int code) {
        const int size =
            std::min(12, static_cast<int>(std::bit_width(static_cast<unsigned>(FIRST + std::max(index - 1, 0)))));
        bits |= static_cast<std::uint64_t>(code) << bitCount;
        for (bitCount += size; bitCount >= 8; bitCount -= 8, bits >>= 8) codes += static_cast<char>(bits);
        ++index;
    };
    put(CLEAR);
    index = 0;
    for (std::uint64_t left = static_cast<std::uint64_t>(width) * height; left > 0;) {
        if (FIRST + index - 1 > LAST) {
            put(CLEAR);
            index = 0;
        }
        const std::uint64_t run = std::min<std::uint64_t>(index + 1, left);
        put(run == 1 ? 1 : FIRST + static_cast<int>(run) - 2);
        left -= run;
    }
    put(END);
    if (bitCount > 0) codes += static_cast<char>(bits);

    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        gif += static_cast<char>(block.size()) + block;
    }
    return gif + "\0;"s;
}
