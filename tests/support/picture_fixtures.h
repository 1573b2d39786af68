#pragma once

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cstring>
#include <string>

// A picture in a format that Qt writes, as the bytes of its file.
inline std::string FileOf(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(90);
    if (!writer.write(image)) return {};
    return bytes.toStdString();
}

// The same BMP with its rows top first, as its negative height says.
inline std::string TopRowFirst(std::string bmp) {
    const auto field = [&](std::size_t at) {
        std::int32_t value = 0;
        std::memcpy(&value, bmp.data() + at, sizeof value);
        return value;
    };
    const std::int32_t start = field(10), width = field(18), height = field(22);
    const std::size_t row = (static_cast<std::size_t>(width) * field(28) / 8 + 3) / 4 * 4;  // 28: bits a pixel
    std::string rows = bmp.substr(start, row * height);
    for (std::int32_t y = 0; y < height; ++y) bmp.replace(start + y * row, row, rows, (height - 1 - y) * row, row);
    const std::int32_t negative = -height;
    std::memcpy(bmp.data() + 22, &negative, sizeof negative);
    return bmp;
}

// A progressive JPEG whose last scan comes `repeats` more times. The scans of a file are its start-of-scan markers,
// which can't appear inside the coded data.
inline std::string WithLastScanRepeated(const std::string& jpeg, int repeats) {
    const std::size_t last = jpeg.rfind("\xFF\xDA");
    const std::size_t end = jpeg.rfind("\xFF\xD9");
    if (last == std::string::npos || end == std::string::npos || end < last) return {};
    std::string repeated = jpeg.substr(0, end);
    for (int i = 0; i < repeats; ++i) repeated += jpeg.substr(last, end - last);
    return repeated + jpeg.substr(end);
}

// The scans of a JPEG.
inline int ScansOf(const std::string& jpeg) {
    int scans = 0;
    for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2)) ++scans;
    return scans;
}

// A progressive JPEG of 64 x 48 pixels in the colour 0x0AC81E, whose last scan comes `repeats` more times.
inline std::string RepeatedScansJpeg(int repeats) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    return WithLastScanRepeated(FileOf(image, "JPEG", true), repeats);
}
