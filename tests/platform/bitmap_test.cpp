#include "platform/bitmap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <atomic>
#include <climits>
#include <thread>

#include "platform/files.h"
#include "platform/picture.h"
#include "tests/support/claiming_jpeg.h"
#include "tests/support/data_limit.h"
#include "tests/support/one_pixel_gif.h"
#include "tests/support/temp_folder.h"

namespace {

using Greys = std::vector<std::uint8_t>;

Bitmap RowOf(const Greys& greys) {
    Bitmap bitmap(static_cast<int>(greys.size()), 1);
    for (int x = 0; const auto grey : greys) bitmap.Set(x++, 0, {grey, grey, grey});
    return bitmap;
}

TEST(Bitmap, StretchAveragesInterpolatesAndClips) {
    using enum StretchMode;
    const struct {
        const char* what;
        Rect to, from;
        StretchMode mode;
        Greys expected;
    } cases[] = {
        {"copy", {0, 0, 4, 1}, {0, 0, 4, 1}, Halftone, {0, 40, 100, 200}},
        {"shrink", {1, 0, 2, 1}, {0, 0, 4, 1}, Halftone, {7, 20, 150, 7}},
        {"enlarge", {0, 0, 4, 1}, {0, 0, 2, 1}, Halftone, {0, 10, 30, 55}},
        {"nearest", {0, 0, 4, 1}, {2, 0, 2, 1}, Nearest, {100, 100, 200, 200}},
        {"source beyond its bitmap", {0, 0, 4, 1}, {-2, 0, 8, 1}, Halftone, {7, 20, 150, 7}},
        {"target beyond its bitmap", {-2, 0, 4, 1}, {0, 0, 4, 1}, Halftone, {100, 200, 7, 7}},
        {"huge", {INT_MAX, 0, INT_MAX, 1}, {INT_MIN, 0, INT_MAX, 1}, Halftone, {7, 7, 7, 7}},
        {"empty", {0, 0, 4, 1}, {0, 0, 0, 1}, Halftone, {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        Bitmap target = RowOf({7, 7, 7, 7});
        Stretch(target, c.to, RowOf({0, 40, 100, 200}), c.from, c.mode);
        EXPECT_EQ(target, RowOf(c.expected)) << c.what;
    }
}

TEST(Picture, LoadsBmpJpegAndGifByContent) {
    const TempFolder folder;
    QImage image(16, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, y < 16 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    }
    for (const char* format : {"BMP", "JPEG"}) {
        ASSERT_TRUE(image.save((folder / "picture").c_str(), format, 100));
        const Bitmap bitmap = LoadPictureBitmap(folder / "picture").value();
        EXPECT_EQ(bitmap.Bounds(), (Rect{0, 0, 16, 32}));
        EXPECT_NEAR(bitmap.Get(3, 2).red, 255, 2) << format;
        EXPECT_NEAR(bitmap.Get(3, 30).blue, 255, 2) << format;
    }

    using namespace std::string_view_literals;
    ASSERT_TRUE(SaveFile(folder / "dot", "GIF89a\1\0\1\0\x80\0\0\x10\x20\x30\0\0\0,\0\0\0\0\1\0\1\0\0\2\2D\1\0;"sv));
    EXPECT_EQ(LoadPictureBitmap(folder / "dot").value().Get(0, 0), (ColorBGR{0x30, 0x20, 0x10}));

    ASSERT_TRUE(SaveFile(folder / "text.jpg", "no picture"));
    EXPECT_FALSE(LoadPictureBitmap(folder / "text.jpg"));
    EXPECT_FALSE(LoadPictureBitmap(folder / "missing.jpg"));
}

QByteArray JpegOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG", 50));
    return bytes;
}

// The memory that a picture takes follows the picture, not the file, and is refused only when it doesn't fit.
TEST(Picture, TakesTheMemoryOfThePictureNotOfTheFile) {
    const TempFolder folder;
    QImage large(9000, 9000, QImage::Format_RGB32);  // beyond the decoder's own limit of 256 MB
    large.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(SaveFile(folder / "large.jpg", JpegOf(large).toStdString()));
    large = QImage();
    const LoadedPicture loaded = LoadPicture(folder / "large.jpg");
    ASSERT_TRUE(loaded.bitmap);
    EXPECT_EQ(loaded.bitmap->Bounds(), (Rect{0, 0, 9000, 9000}));
    EXPECT_NEAR(loaded.bitmap->Get(8999, 8999).green, 200, 2);

    ASSERT_TRUE(SaveFile(folder / "claims.jpg", JpegClaiming(60000, 60000)));
    const LoadedPicture refused = LoadPicture(folder / "claims.jpg");
    EXPECT_FALSE(refused.bitmap);
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_EQ(refused.width, 60000);
    EXPECT_EQ(refused.height, 60000);

    // Sparse files of gigabytes, one of them a small picture followed by nothing.
    constexpr off_t GIGABYTES = off_t{6} << 30;
    QImage small(16, 8, QImage::Format_RGB32);
    small.fill(qRgb(200, 10, 30));
    ASSERT_TRUE(SaveFile(folder / "sparse.jpg", JpegOf(small).toStdString()));
    ASSERT_TRUE(SaveFile(folder / "zeros.jpg", ""));
    for (const char* name : {"sparse.jpg", "zeros.jpg"}) ASSERT_EQ(truncate((folder / name).c_str(), GIGABYTES), 0);
    const auto load = [&] {
        const bool sparse = LoadPicture(folder / "sparse.jpg").bitmap->Bounds() == Rect{0, 0, 16, 8};
        const bool zeros = !LoadPicture(folder / "zeros.jpg").bitmap;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const bool modest = usage.ru_maxrss < (1 << 20);  // kilobytes
        std::_Exit(sparse && zeros && modest ? 0 : 1);
    };
    EXPECT_EXIT(load(), testing::ExitedWithCode(0), "");
}

// Qt tells the size of a GIF's first frame, but decodes it onto the whole screen.
TEST(Picture, ChecksAndTellsTheSizeThatIsDecoded) {
    const TempFolder folder;
    const struct {
        const char* what;
        std::string gif;
        Rect decoded;
    } cases[] = {
        {"a screen of 3000 x 2000 around one pixel", OnePixelGif(3000, 2000, 0, 0), {0, 0, 3000, 2000}},
        {"a pixel beyond a screen of no size", OnePixelGif(0, 0, 500, 400), {0, 0, 501, 401}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveFile(folder / "picture.gif", c.gif));
        const LoadedPicture loaded = LoadPicture(folder / "picture.gif");
        ASSERT_TRUE(loaded.bitmap) << c.what;
        EXPECT_EQ(loaded.bitmap->Bounds(), c.decoded) << c.what;
        EXPECT_EQ((Rect{0, 0, loaded.width, loaded.height}), c.decoded) << c.what;
    }

    ASSERT_TRUE(SaveFile(folder / "beyond.gif", OnePixelGif(65535, 65535, 0, 0)));
    const LoadedPicture beyond = LoadPicture(folder / "beyond.gif");
    EXPECT_FALSE(beyond.bitmap);
    EXPECT_TRUE(beyond.tooLarge);
    EXPECT_EQ((Rect{0, 0, beyond.width, beyond.height}), (Rect{0, 0, 65535, 65535}));

    // 35 bytes that would take 1 GB, refused before the decoder begins: under a limit of 1 GB more it is refused
    // as too large, in little memory.
    ASSERT_TRUE(SaveFile(folder / "screen.gif", OnePixelGif(16000, 16000, 0, 0)));
    const auto load = [&] {
        if (!LimitDataTo(std::uint64_t{1} << 30)) std::_Exit(2);
        const LoadedPicture refused = LoadPicture(folder / "screen.gif");
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const bool modest = usage.ru_maxrss < (256 << 10);  // kilobytes
        const bool told = refused.tooLarge && refused.width == 16000 && refused.height == 16000;
        std::_Exit(!refused.bitmap && told && modest ? 0 : 1);
    };
    EXPECT_EXIT(load(), testing::ExitedWithCode(0), "");
}

// Qt's limit on its decoders is one for the whole process: one picture's limit must not hold another's decoder.
TEST(Picture, DecodesOnManyThreadsAtOnce) {
    const TempFolder folder;
    QImage large(2000, 1500, QImage::Format_RGB32);
    large.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(SaveFile(folder / "large.jpg", JpegOf(large).toStdString()));
    ASSERT_TRUE(SaveFile(folder / "dot.gif", OnePixelGif(1, 1, 0, 0)));
    const int limitBefore = QImageReader::allocationLimit();

    std::atomic<int> wrong = 0;
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 12; ++i) {
                const bool jpeg = (i + t) % 2 == 0;
                const auto bitmap = LoadPictureBitmap(folder / (jpeg ? "large.jpg" : "dot.gif"));
                if (!bitmap || bitmap->Bounds() != (jpeg ? Rect{0, 0, 2000, 1500} : Rect{0, 0, 1, 1})) ++wrong;
            }
        });
    }
    threads.clear();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(QImageReader::allocationLimit(), limitBefore);
}

// A texture is read while the image is coloured: a file that makes the reader wait would stop the window.
TEST(Picture, RefusesWhatIsNoRegularFileAtOnce) {
    const TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "fifo.jpg").c_str(), 0600), 0);
    for (const std::filesystem::path& path : {folder / "fifo.jpg", folder.Path(), std::filesystem::path("/dev/zero")}) {
        const auto read = [&path] {
            alarm(10);
            std::_Exit(LoadPictureBitmap(path) || ReadWholeFile(path) ? 1 : 0);
        };
        EXPECT_EXIT(read(), testing::ExitedWithCode(0), "") << path;
    }
}

}  // namespace
