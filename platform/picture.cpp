#include "platform/picture.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstring>

std::optional<Bitmap> LoadPictureBitmap(const std::filesystem::path& path) {
    QFile file(path);
    if (path.empty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;

    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;

    Bitmap bitmap(image.width(), image.height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::memcpy(bitmap.Row(y).data(), image.constScanLine(y), bitmap.Row(y).size_bytes());
    }
    return bitmap;
}
