#include "platform/picture.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/files.h"
#include "platform/memory.h"

namespace {

// Decoding holds the picture as the decoder gives it and in the colours of a bitmap, and the bitmap itself.
constexpr std::uint64_t BYTES_PER_PIXEL = 3 * sizeof(PixelWord);

bool Fits(const QSize& size) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height());
    return pixels <= INT_MAX && pixels * BYTES_PER_PIXEL <= AvailableMemory();
}

// The decoder's own limit would refuse a picture that the memory holds with ease; the size is checked here instead.
void LiftTheDecodersLimit() {
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(0); });
}

Bitmap ToBitmap(const QImage& decoded) {
    const QImage image = decoded.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) throw std::bad_alloc();
    Bitmap bitmap(image.width(), image.height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::memcpy(bitmap.Row(y).data(), image.constScanLine(y), bitmap.Row(y).size_bytes());
    }
    return bitmap;
}

}  // namespace

LoadedPicture LoadPicture(const std::filesystem::path& path) {
    // Opened like every other file: a FIFO or a device named as a picture would block the colouring.
    const std::optional<RegularFile> file = path.empty() ? std::nullopt : RegularFile::Open(path);
    if (!file) return {};
    QFile device;
    if (!device.open(file->Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};

    LiftTheDecodersLimit();
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();  // from the header; without one there is no picture
    LoadedPicture picture{.bitmap = std::nullopt, .width = size.width(), .height = size.height()};
    if (!size.isValid() || size.isEmpty()) return {};
    if (!Fits(size)) {
        picture.tooLarge = true;
        return picture;
    }
    try {
        const QImage image = reader.read();
        if (!image.isNull()) {
            picture.bitmap = ToBitmap(image);
        } else {
            // A decoder that is refused its memory tells no more than one that meets a damaged file.
            picture.tooLarge = QImage(size, QImage::Format_RGB32).isNull();
        }
    } catch (const std::bad_alloc&) {
        picture.tooLarge = true;
    }
    return picture;
}

std::optional<Bitmap> LoadPictureBitmap(const std::filesystem::path& path) {
    return LoadPicture(path).bitmap;
}
