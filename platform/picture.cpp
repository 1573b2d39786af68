#include "platform/picture.h"

#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/files.h"
#include "platform/jpeg_picture.h"
#include "platform/memory.h"

namespace {

constexpr std::uint64_t MEBIBYTE = 1 << 20;
constexpr int BITMAP_BITS = 8 * sizeof(PixelWord);
// Qt counts an image of fewer bits a pixel as this many against the limit on its decoders.
constexpr int LEAST_LIMITED_BITS = 32;
// Rows converted at a time from what the decoder gave into the bitmap.
constexpr int BAND_ROWS = 64;
// What a decoder takes beside its picture: its tables, its rows, the plugin itself. 2 to 4 MiB for a PNG or a GIF.
constexpr std::uint64_t DECODER_WORKING_BYTES = 4 * MEBIBYTE;

// Decoding counts on the memory that it found free, so pictures are decoded one at a time.
std::mutex g_decoding;

bool StartsAsJpeg(const RegularFile& file) {
    unsigned char start[2] = {};
    return pread(file.Descriptor(), start, sizeof start, 0) == sizeof start && start[0] == 0xFF && start[1] == 0xD8;
}

// The size that the decoder will allocate. For a GIF Qt reports its first frame, but decodes onto its whole screen.
// A BMP stored top row first tells a negative height, which Qt reports as it stands and decodes as its absolute value.
QSize DecodedSize(QImageReader& reader, const QByteArray& head) {
    const QSize size = reader.size();
    if (reader.format() == "bmp" && size.height() < 0 && size.height() != INT_MIN) {
        return {size.width(), -size.height()};
    }
    if (reader.format() != "gif" || head.size() < 10) return size;
    const auto word = [&](int at) { return static_cast<uchar>(head[at]) | static_cast<uchar>(head[at + 1]) << 8; };
    return size.expandedTo(QSize(word(6), word(8)));
}

std::uint64_t BytesOf(std::uint64_t pixels, int bitsPerPixel) {
    return (pixels * static_cast<std::uint64_t>(bitsPerPixel) + 7) / 8;
}

// What decoding a picture of this size takes: the decoder's picture in the format that the reader says it will give,
// then the bitmap beside it and a band of rows on their way. A reader that says nothing (GIF) gives 32 bits a pixel,
// and Qt's limit holds any other. While it reads, a GIF's decoder may keep a copy of the screen as large as the
// bitmap, which goes with the reader before the bitmap is made.
struct Footprint {
    std::uint64_t decoded = 0;  // bytes, as Qt's limit counts them
    std::uint64_t peak = 0;
};

Footprint FootprintOf(const QImageReader& reader, const QSize& size) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height());
    const QImage::Format format = reader.imageFormat();
    const int bits = format == QImage::Format_Invalid ? BITMAP_BITS : QImage::toPixelFormat(format).bitsPerPixel();
    const std::uint64_t band =
        BytesOf(std::uint64_t{BAND_ROWS} * static_cast<std::uint64_t>(size.width()), bits + BITMAP_BITS);
    return {.decoded = BytesOf(pixels, std::max(bits, LEAST_LIMITED_BITS)),
            .peak = BytesOf(pixels, bits) + BytesOf(pixels, BITMAP_BITS) + band + DECODER_WORKING_BYTES};
}

// Qt holds its decoders to one limit for the whole process, in mebibytes. Each picture's decoder is held to its own
// size, and the limit is put back for Qt's own.
class HeldDecoder {
public:
    explicit HeldDecoder(std::uint64_t bytes) : m_before(QImageReader::allocationLimit()) {
        const int mebibytes = static_cast<int>((bytes + MEBIBYTE - 1) / MEBIBYTE);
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
    int m_before;
    bool m_held = false;
};

// A band of rows at a time, so that the picture is held twice at most, not three times.
Bitmap ToBitmap(const QImage& decoded) {
    Bitmap bitmap(decoded.width(), decoded.height());
    for (int top = 0; top < bitmap.Height(); top += BAND_ROWS) {
        const int rows = std::min(BAND_ROWS, bitmap.Height() - top);
        const QImage band = decoded.copy(0, top, bitmap.Width(), rows).convertToFormat(QImage::Format_RGB32);
        if (band.isNull()) throw std::bad_alloc();
        for (int y = 0; y < rows; ++y) {
            std::memcpy(bitmap.Row(top + y).data(), band.constScanLine(y), bitmap.Row(top + y).size_bytes());
        }
    }
    return bitmap;
}

LoadedPicture LoadWithQt(const RegularFile& file, std::uint64_t memory) {
    QFile device;
    if (!device.open(file.Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};

    const QByteArray head = device.peek(10);
    std::optional<QImageReader> reader(std::in_place, &device);
    reader->setDecideFormatFromContent(true);
    const QSize size = DecodedSize(*reader, head);  // from the header; without one there is no picture
    LoadedPicture picture{.bitmap = std::nullopt, .width = size.width(), .height = size.height()};
    if (!size.isValid() || size.isEmpty()) return {};
    const Footprint footprint = FootprintOf(*reader, size);
    if (footprint.decoded > std::uint64_t{INT_MAX} * MEBIBYTE || footprint.peak > memory) {
        picture.tooLarge = true;
        return picture;
    }
    try {
        QImage image;
        {
            const HeldDecoder decoder(footprint.decoded);
            if (!decoder.Held()) return {};
            image = reader->read();
        }
        reader.reset();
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

}  // namespace

LoadedPicture LoadPicture(const std::filesystem::path& path) {
    // Opened like every other file: a FIFO or a device named as a picture would block the colouring.
    const std::optional<RegularFile> file = path.empty() ? std::nullopt : RegularFile::Open(path);
    if (!file) return {};
    const std::lock_guard lock(g_decoding);
    const std::uint64_t memory = AvailableMemory();
    // libjpeg is called directly, to bound its scans and its memory.
    return StartsAsJpeg(*file) ? LoadJpeg(file->Descriptor(), memory) : LoadWithQt(*file, memory);
}

void LetPicturesLimitTheirDecoders() {
    qunsetenv("QT_IMAGEIO_MAXALLOC");
}

std::optional<Bitmap> LoadPictureBitmap(const std::filesystem::path& path) {
    return LoadPicture(path).bitmap;
}
