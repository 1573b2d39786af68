#include "platform/bitmap.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <atomic>
#include <climits>
#include <fstream>
#include <thread>

#include "platform/files.h"
#include "platform/picture.h"
#include "tests/support/claiming_jpeg.h"
#include "tests/support/cmyk_jpeg.h"
#include "tests/support/data_limit.h"
#include "tests/support/flat_gif.h"
#include "tests/support/one_pixel_gif.h"
#include "tests/support/picture_fixtures.h"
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
    const std::pair<const char*, std::string> files[] = {
        {"BMP", FileOf(image, "BMP")},
        {"BMP stored top row first", TopRowFirst(FileOf(image, "BMP"))},
        {"JPEG", FileOf(image, "JPEG")},
    };
    for (const auto& [what, content] : files) {
        ASSERT_TRUE(SaveFile(folder / "picture", content));
        const Bitmap bitmap = LoadPictureBitmap(folder / "picture").value();
        EXPECT_EQ(bitmap.Bounds(), (Rect{0, 0, 16, 32})) << what;
        EXPECT_NEAR(bitmap.Get(3, 2).red, 255, 2) << what;
        EXPECT_NEAR(bitmap.Get(3, 30).blue, 255, 2) << what;
    }

    using namespace std::string_view_literals;
    ASSERT_TRUE(SaveFile(folder / "dot", "GIF89a\1\0\1\0\x80\0\0\x10\x20\x30\0\0\0,\0\0\0\0\1\0\1\0\0\2\2D\1\0;"sv));
    EXPECT_EQ(LoadPictureBitmap(folder / "dot").value().Get(0, 0), (ColorBGR{0x30, 0x20, 0x10}));

    ASSERT_TRUE(SaveFile(folder / "text.jpg", "no picture"));
    EXPECT_FALSE(LoadPictureBitmap(folder / "text.jpg"));
    EXPECT_FALSE(LoadPictureBitmap(folder / "missing.jpg"));
}

// The memory that a picture takes follows the picture, not the file, and is refused only when it doesn't fit.
TEST(Picture, TakesTheMemoryOfThePictureNotOfTheFile) {
    const TempFolder folder;
    QImage large(9000, 9000, QImage::Format_RGB32);  // beyond the decoder's own limit of 256 MB
    large.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(SaveFile(folder / "large.jpg", FileOf(large, "JPEG")));
    large = QImage();
    const LoadedPicture loaded = LoadPicture(folder / "large.jpg");
    ASSERT_TRUE(loaded.bitmap);
    EXPECT_EQ(loaded.bitmap->Bounds(), (Rect{0, 0, 9000, 9000}));
    EXPECT_NEAR(loaded.bitmap->Get(8999, 8999).green, 200, 2);

    // A header that claims 14 GB, under a limit of 2 GB more, and sparse files of gigabytes, one of them a small
    // picture followed by nothing.
    ASSERT_TRUE(SaveFile(folder / "claims.jpg", JpegClaiming(60000, 60000)));
    constexpr off_t GIGABYTES = off_t{6} << 30;
    QImage small(16, 8, QImage::Format_RGB32);
    small.fill(qRgb(200, 10, 30));
    ASSERT_TRUE(SaveFile(folder / "sparse.jpg", FileOf(small, "JPEG")));
    ASSERT_TRUE(SaveFile(folder / "zeros.jpg", ""));
    for (const char* name : {"sparse.jpg", "zeros.jpg"}) ASSERT_EQ(truncate((folder / name).c_str(), GIGABYTES), 0);
    const auto load = [&] {
        if (!LimitDataTo(std::uint64_t{2} << 30)) std::_Exit(2);
        const LoadedPicture claims = LoadPicture(folder / "claims.jpg");
        const bool refused = !claims.bitmap && claims.tooLarge && claims.width == 60000 && claims.height == 60000;
        const bool sparse = LoadPicture(folder / "sparse.jpg").bitmap->Bounds() == Rect{0, 0, 16, 8};
        const bool zeros = !LoadPicture(folder / "zeros.jpg").bitmap;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const bool modest = usage.ru_maxrss < (1 << 20);  // kilobytes
        std::_Exit(refused && sparse && zeros && modest ? 0 : 1);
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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

// How loading a picture went in a child, under a limit of `spare` bytes more data, and the most that it held.
struct ChildLoad {
    bool loaded = false;
    bool tooLarge = false;
    std::uint64_t peak = 0;  // bytes resident beyond those at its start
};

ChildLoad LoadInChild(const std::filesystem::path& path, std::optional<std::uint64_t> spare) {
    int pipe[2];
    if (::pipe(pipe) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipe[0]);
        // What the parent freed would be used again without being counted, and its peak would hide this one's.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::uint64_t start = OwnStatusBytes("VmRSS:").value_or(0);
        if (spare && !LimitDataTo(*spare)) std::_Exit(2);
        const LoadedPicture picture = LoadPicture(path);
        const ChildLoad load{.loaded = picture.bitmap.has_value(),
                             .tooLarge = picture.tooLarge,
                             .peak = OwnStatusBytes("VmHWM:").value_or(0) - start};
        std::_Exit(write(pipe[1], &load, sizeof load) == sizeof load ? 0 : 3);
    }
    close(pipe[1]);
    ChildLoad load;
    const bool told = read(pipe[0], &load, sizeof load) == sizeof load;
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return told && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? load : ChildLoad{};
}

// Under a memory limit the system kills a process that takes more than it was allowed: a picture whose peak doesn't
// fit must be refused before it is decoded, and one whose peak fits must be read. Each picture is first read freely
// to see its peak, then under a limit a little below that peak and one a little above it.
TEST(Picture, TakesAtItsPeakNoMoreThanItChecked) {
    const TempFolder folder;
    QImage colour(3000, 3000, QImage::Format_RGB32);
    colour.fill(qRgb(10, 200, 30));
    QImage deep(2000, 2000, QImage::Format_RGBA64);
    deep.fill(QColor(10, 200, 30));
    const struct {
        const char* what;
        std::string content;
        Rect decoded;
    } cases[] = {
        {"a GIF", FlatGif(3000, 3000), {0, 0, 3000, 3000}},
        {"a GIF whose decoder keeps a copy of its screen", FlatGif(3000, 3000, true), {0, 0, 3000, 3000}},
        {"a PNG of 16 bits a channel", FileOf(deep, "PNG"), {0, 0, 2000, 2000}},
        {"a BMP stored top row first", TopRowFirst(FileOf(colour, "BMP")), {0, 0, 3000, 3000}},
        {"a baseline JPEG", FileOf(colour, "JPEG"), {0, 0, 3000, 3000}},
        {"a progressive JPEG", FileOf(colour, "JPEG", true), {0, 0, 3000, 3000}},
    };
    constexpr std::uint64_t MEBIBYTE = 1 << 20;
    for (const auto& c : cases) {
        const std::filesystem::path path = folder / "picture";
        ASSERT_TRUE(SaveFile(path, c.content));
        const LoadedPicture loaded = LoadPicture(path);
        ASSERT_TRUE(loaded.bitmap) << c.what;
        EXPECT_EQ(loaded.bitmap->Bounds(), c.decoded) << c.what;
        if (SANITIZED) continue;
        const std::uint64_t peak = LoadInChild(path, std::nullopt).peak;
        ASSERT_GT(peak, c.decoded.width * c.decoded.height * sizeof(PixelWord)) << c.what;

        const ChildLoad below = LoadInChild(path, peak * 9 / 10);
        EXPECT_TRUE(below.tooLarge) << c.what;
        EXPECT_FALSE(below.loaded) << c.what;
        EXPECT_LT(below.peak, peak / 4) << c.what << ": decoding began";
        const ChildLoad above = LoadInChild(path, peak * 5 / 4 + 4 * MEBIBYTE);
        EXPECT_TRUE(above.loaded) << c.what;
    }
    if (SANITIZED) GTEST_SKIP() << "the sanitizers keep what was freed, and don't survive a limit on the data";
}

// A JPEG read by libjpeg directly gives what Qt's reader gives.
TEST(Picture, ReadsJpegsAsQtDoes) {
    const TempFolder folder;
    QImage colour(61, 37, QImage::Format_RGB32);
    for (int y = 0; y < colour.height(); ++y) {
        for (int x = 0; x < colour.width(); ++x) colour.setPixel(x, y, qRgb(x * 4, y * 7, (x * y) % 256));
    }
    const std::pair<const char*, std::string> files[] = {
        {"baseline", FileOf(colour, "JPEG")},
        {"progressive", FileOf(colour, "JPEG", true)},
        {"grey", FileOf(colour.convertToFormat(QImage::Format_Grayscale8), "JPEG")},
        {"inverted CMYK", CmykJpeg(61, 37)},
        {"cut short", FileOf(colour, "JPEG").substr(0, 1200)},
    };
    for (const auto& [what, content] : files) {
        ASSERT_TRUE(SaveFile(folder / "picture.jpg", content));
        QImageReader reader(QString::fromStdString(folder / "picture.jpg"));
        const QImage byQt = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(byQt.isNull()) << what;
        const Bitmap bitmap = LoadPictureBitmap(folder / "picture.jpg").value();
        ASSERT_EQ(bitmap.Bounds(), (Rect{0, 0, byQt.width(), byQt.height()})) << what;
        int differ = 0;
        for (int y = 0; y < byQt.height(); ++y) {
            differ += std::memcmp(bitmap.Row(y).data(), byQt.constScanLine(y), bitmap.Row(y).size_bytes()) != 0;
        }
        EXPECT_EQ(differ, 0) << what << ": rows that differ";
    }
}

// Each scan of a progressive JPEG is a pass over the whole picture, and a file may repeat one for ever.
TEST(Picture, BoundsTheScansOfAJpeg) {
    const TempFolder folder;
    const int scans = ScansOf(RepeatedScansJpeg(0));
    ASSERT_GT(scans, 1);
    const struct {
        int repeats;
        bool read;
    } cases[] = {{0, true}, {MOST_JPEG_SCANS - scans, true}, {MOST_JPEG_SCANS - scans + 1, false}, {3000, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveFile(folder / "picture.jpg", RepeatedScansJpeg(c.repeats)));
        const LoadedPicture loaded = LoadPicture(folder / "picture.jpg");
        EXPECT_EQ(loaded.bitmap.has_value(), c.read) << c.repeats;
        EXPECT_EQ(loaded.tooManyScans, !c.read) << c.repeats;
        EXPECT_FALSE(loaded.tooLarge) << c.repeats;
        if (loaded.bitmap) {
            EXPECT_NEAR(loaded.bitmap->Get(63, 47).green, 200, 2) << c.repeats;
        }
    }
}

// Qt's limit on its decoders is one for the whole process: one picture's limit must not hold another's decoder.
TEST(Picture, DecodesOnManyThreadsAtOnce) {
    const TempFolder folder;
    QImage large(2000, 1500, QImage::Format_RGB32);
    large.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(SaveFile(folder / "large.jpg", FileOf(large, "JPEG")));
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
