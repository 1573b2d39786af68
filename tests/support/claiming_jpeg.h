#pragma once

#include <QBuffer>
#include <QImage>
#include <string>

// A small JPEG whose header claims another size: a decoder that takes it at its word asks for that much memory.
inline std::string JpegClaiming(int width, int height) {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 50);
    const qsizetype frame = bytes.indexOf("\xFF\xC0");  // the frame's header: length, precision, height, width
    if (frame < 0) return {};
    const auto put = [&](qsizetype at, int value) {
        bytes[frame + at] = static_cast<char>(value >> 8);
        bytes[frame + at + 1] = static_cast<char>(value);
    };
    put(5, height);
    put(7, width);
    return bytes.toStdString();
}
