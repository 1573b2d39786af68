/*
 * Passes pixels between Bitmap and QImage, in one direction by wrapping the bitmap's memory and in
 * the other by copying rows.
 */
#include "ui/qt_conversions.h"

#include <cstring>

QImage ImageView(const Bitmap& bitmap) {
    if (bitmap.Empty()) return {};
    const auto firstRow = bitmap.Row(0);
    return {reinterpret_cast<const uchar*>(firstRow.data()), bitmap.Width(), bitmap.Height(),
            static_cast<qsizetype>(firstRow.size_bytes()), QImage::Format_RGB32};
}

Bitmap ToBitmap(const QImage& image) {
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    Bitmap bitmap(opaque.width(), opaque.height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Row by row, because QImage may pad its rows differently.
        std::memcpy(bitmap.Row(y).data(), opaque.constScanLine(y), bitmap.Row(y).size_bytes());
    }
    return bitmap;
}
