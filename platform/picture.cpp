#include "platform/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

#include "platform/files.h"

std::optional<Bitmap> LoadPictureBitmap(const std::filesystem::path& path) {
    // Read like every other file: a FIFO or a device named as a picture would block the colouring.
    const std::optional<std::string> content = path.empty() ? std::nullopt : ReadWholeFile(path);
    if (!content) return std::nullopt;

    QByteArray bytes = QByteArray::fromRawData(content->data(), static_cast<qsizetype>(content->size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;

    Bitmap bitmap(image.width(), image.height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::memcpy(bitmap.Row(y).data(), image.constScanLine(y), bitmap.Row(y).size_bytes());
    }
    return bitmap;
}
