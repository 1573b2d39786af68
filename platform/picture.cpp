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

// Qt holds its decoders to one limit for the whole process, in mebibytes of at least 32 bits a pixel.
constexpr std::uint64_t MEBIBYTE = 1 << 20;
constexpr std::uint64_t DECODED_BYTES_PER_PIXEL = 4;

// The size that the decoder will allocate. For a GIF Qt reports its first frame, but decodes onto its whole screen.
QSize DecodedSize(QImageReader& reader, const QByteArray& head) {
    const QSize size = reader.size();
    if (reader.format() != "gif" || head.size() < 10) return size;
    const auto word = [&](int at) { return static_cast<uchar>(head[at]) | static_cast<uchar>(head[at + 1]) << 8; };
    return size.expandedTo(QSize(word(6), word(8)));
}

// The mebibytes that the decoder is held to, for a picture of this size: the decoder may take all of them, then the
// picture is held once more in the colours of a bitmap, and then in the bitmap itself. None when that doesn't fit.
std::optional<int> DecoderLimit(const QSize& size) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height());
    if (pixels > INT_MAX) return std::nullopt;
    const std::uint64_t mebibytes = (pixels * DECODED_BYTES_PER_PIXEL + MEBIBYTE - 1) / MEBIBYTE;
    if (3 * mebibytes * MEBIBYTE > AvailableMemory()) return std::nullopt;
    return static_cast<int>(mebibytes);
}

// Pictures are decoded one at a time, each under the limit of its own size, and the limit is put back for Qt's own.
class HeldDecoder {
public:
    explicit HeldDecoder(int mebibytes) : m_lock(s_decoding), m_before(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(mebibytes);
        // The environment may hold Qt's decoders to a limit of its own, which can only be trusted when it is smaller.
        const int limit = QImageReader::allocationLimit();
        m_held = limit > 0 && limit <= mebibytes;
    }
    HeldDecoder(const HeldDecoder&) = delete;
    HeldDecoder& operator=(const HeldDecoder&) = delete;
    ~HeldDecoder() { QImageReader::setAllocationLimit(m_before); }

    bool Held() const { return m_held; }

private:
    static inline std::mutex s_decoding;
    std::lock_guard<std::mutex> m_lock;
    int m_before;
    bool m_held = false;
};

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

    const QByteArray head = device.peek(10);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const QSize size = DecodedSize(reader, head);  // from the header; without one there is no picture
    LoadedPicture picture{.bitmap = std::nullopt, .width = size.width(), .height = size.height()};
    if (!size.isValid() || size.isEmpty()) return {};
    const std::optional<int> limit = DecoderLimit(size);
    if (!limit) {
        picture.tooLarge = true;
        return picture;
    }
    try {
        QImage image;
        {
            const HeldDecoder decoder(*limit);
            if (!decoder.Held()) return {};
            image = reader.read();
        }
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

void LetPicturesLimitTheirDecoders() {
    qunsetenv("QT_IMAGEIO_MAXALLOC");
}

std::optional<Bitmap> LoadPictureBitmap(const std::filesystem::path& path) {
    return LoadPicture(path).bitmap;
}
