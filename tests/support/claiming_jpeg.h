#pragma once

#include <QImage>
#include <string>

#include "tests/support/picture_fixtures.h"

// A small JPEG whose header claims another size: a decoder that takes it at its word asks for that much memory.
inline std::string JpegClaiming(int width, int height) {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 30));
    std::string bytes = FileOf(image, "JPEG");
    const std::size_t frame = bytes.find("\xFF\xC0");  // the frame's header: length, precision, height, width
    if (frame == std::string::npos) return {};
    const auto put = [&](std::size_t at, int value) {
        bytes[frame + at] = static_cast<char>(value >> 8);
        bytes[frame + at + 1] = static_cast<char>(value);
    };
    put(5, height);
    put(7, width);
    return bytes;
}
