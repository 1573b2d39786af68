#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/bitmap.h"

// Between Qt's types and those of the layers that know no Qt. Texts and paths are UTF-8.

inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString PathToQString(const std::filesystem::path& path) {
    return ToQString(path.native());
}

inline std::filesystem::path ToPath(const QString& text) {
    return text.toStdString();
}

inline QColor ToQColor(ColorBGR color) {
    return QColor::fromRgb(ToPixelWord(color));
}

inline ColorBGR ToColor(const QColor& color) {
    return ToColor(color.rgb());
}

// The bitmap's own pixels, not a copy: good for as long as the bitmap lives and keeps its size.
QImage ImageView(const Bitmap& bitmap);
QImage ImageView(Bitmap&&) = delete;

// A copy.
Bitmap ToBitmap(const QImage& image);
