// The layout of a map file is in docs/file-formats.md.

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "engine/fractal_engine.h"
#include "platform/files.h"
#include "util/saturate.h"

static_assert(std::endian::native == std::endian::little && sizeof(ColorBGR) == 3,
              "Numbers and colours are stored as they lie in memory");

namespace {

// The three marks must be equally long, since ReadMapFile reads as many characters as MAGIC has.
// The first kind keeps iterations and fractions in separate blocks; the others hold one float a
// pixel, by columns or by rows.
constexpr std::string_view MAGIC = "ZVB";
constexpr std::string_view MAGIC_FLOAT_COLUMNS = "ZVC";
constexpr std::string_view MAGIC_FLOAT_ROWS = "ZVD";

// A file is read into this as a whole before the engine changes, so a file that is refused leaves
// the picture alone.
struct MapFile {
    PixelMap<int> iterations;
    PixelMap<float> fractions;
    int iterDiv = 0;  // this and the following may be missing: 0 or empty
    std::vector<ColorBGR> keyColors;
    int maxIterations = 0;
};

// ---- Reading

class MapReader {
public:
    // A file that doesn't open counts as one with no bytes left: reads then change nothing and
    // Sound reports false.
    explicit MapReader(const std::filesystem::path& path) : m_file(RegularFile::Open(path)) {
        if (m_file) m_bytesLeft = m_file->Size();
    }

    // Whether the disk gave all that was asked of it. The end of the file is no failure.
    bool Sound() const { return m_file && m_sound; }

    template <class T>
    std::size_t ItemsLeft() const {
        return m_bytesLeft / sizeof(T);
    }

    // Items beyond the end of the file keep their values.
    template <class T>
    void Read(std::span<T> items) {
        const std::size_t bytes = std::min(items.size(), ItemsLeft<T>()) * sizeof(T);
        if (m_sound && m_file) m_sound = m_file->Read(std::span(reinterpret_cast<char*>(items.data()), bytes));
        // Once an item doesn't fit, the file counts as ended. Otherwise, with 3 bytes left, a
        // number would be missed and the next colour would be read from its bytes.
        m_bytesLeft = bytes < items.size_bytes() ? 0 : m_bytesLeft - bytes;
    }

    int ReadInt() {
        int value = 0;
        Read(std::span(&value, 1));
        return value;
    }

private:
    std::optional<RegularFile> m_file;
    std::uint64_t m_bytesLeft = 0;
    bool m_sound = true;
};

// In these variants one number holds a pixel's iteration and its fraction.
void ReadFloatPixels(MapReader& reader, MapFile& map, bool byRows) {
    const int lines = byRows ? map.iterations.Height() : map.iterations.Width();
    // Reused for each line. ReadMapFile has checked that the file holds all pixels, so no line can
    // keep the values of the one before.
    std::vector<float> values(byRows ? map.iterations.Width() : map.iterations.Height());
    for (int line = 0; line < lines; ++line) {
        reader.Read(std::span(values));
        for (int i = 0; i < std::ssize(values); ++i) {
            const int x = byRows ? i : line;
            const int y = byRows ? line : i;
            map.iterations.Set(x, y, SaturateToInt(values[i]));
            // 12.75 becomes iteration 12 and fraction 0.75.
            map.fractions.Set(x, y, values[i] - std::trunc(values[i]));
        }
    }
}

std::optional<MapFile> ReadMapFile(const std::filesystem::path& path) {
    MapReader reader(path);
    std::string magic(MAGIC.size(), ' ');
    reader.Read(std::span(magic));
    if (magic != MAGIC && magic != MAGIC_FLOAT_COLUMNS && magic != MAGIC_FLOAT_ROWS) return std::nullopt;

    const int width = reader.ReadInt();
    const int height = reader.ReadInt();
    // The signs are tested before the cast to an unsigned type, and the pixel count is held
    // against the file's length before any map is allocated.
    if (width <= 0 || height <= 0 || static_cast<std::size_t>(width) * height > reader.ItemsLeft<int>() ||
        !FractalEngine::CanRender(width, height)) {
        return std::nullopt;
    }

    MapFile map;
    map.iterations = {width, height, PIXEL_NOT_COMPUTED};
    map.fractions = {width, height, 0};
    if (magic == MAGIC) {
        reader.Read(map.iterations.Words());
    } else {
        ReadFloatPixels(reader, map, magic == MAGIC_FLOAT_ROWS);
    }

    map.iterDiv = reader.ReadInt();
    // As an unsigned number, a negative count becomes huge and fails the limit below, before the
    // vector is resized.
    const auto colorCount = static_cast<unsigned>(reader.ReadInt());
    if (colorCount > MAX_KEY_COLORS || colorCount > reader.ItemsLeft<ColorBGR>()) return std::nullopt;
    map.keyColors.resize(colorCount);
    reader.Read(std::span(map.keyColors));
    map.maxIterations = reader.ReadInt();
    // Fractions are the last block in this variant. If the file ends before them, they stay 0.
    if (magic == MAGIC) reader.Read(map.fractions.Words());

    if (!reader.Sound()) return std::nullopt;
    return map;
}

// Shrinks the old map into the middle of the new one, less the outermost samples on each side.
template <class Word>
void PasteShrunk(PixelMap<Word>& map, const PixelMap<Word>& old, double scale) {
    // At a scale of 0.5, an old map of 640 × 360 shrinks to 320 × 180 and starts at (160, 90); its
    // sample 1 comes from old column 2. Old positions need no check, as i / scale stays below the
    // old width.
    const int width = static_cast<int>(old.Width() * scale);
    const int height = static_cast<int>(old.Height() * scale);
    const int left = (old.Width() - width) / 2;
    const int top = (old.Height() - height) / 2;
    for (int i = 1; i < width - 1; ++i) {
        for (int j = 1; j < height - 1; ++j) {
            if (!map.Contains(left + i, top + j)) continue;
            map.Set(left + i, top + j, old.Get(static_cast<int>(i / scale), static_cast<int>(j / scale)));
        }
    }
}

// ---- Writing

template <class T>
bool Write(std::FILE* file, std::span<T> items) {
    return std::fwrite(items.data(), sizeof(T), items.size(), file) == items.size();
}

bool WriteInt(std::FILE* file, int value) {
    return Write(file, std::span(&value, 1));
}

// Workers may be filling the map meanwhile.
template <class Word>
bool WriteColumns(std::FILE* file, const PixelMap<Word>& map) {
    std::vector<Word> column(map.Height());
    for (int x = 0; x < map.Width(); ++x) {
        for (int y = 0; y < map.Height(); ++y) column[y] = map.Get(x, y);
        if (!Write(file, std::span(column))) return false;
    }
    return true;
}

}  // namespace

bool FractalEngine::OpenMapFile(const std::filesystem::path& path, bool pasteOld, double scale) try {
    // Read before EndRender, so an unusable file doesn't stop a render.
    std::optional<MapFile> map = ReadMapFile(path);
    if (!map) return false;

    EndRender();
    if (pasteOld && scale > 0 && scale < 1) {
        // The inside is known by the maximum, and each map has its own.
        const auto old = m_iterationMap.Words();
        // Has to come before the pasting. With maxima of 200 and 1000, inside pixels of the old
        // map go from 200 to 1000; left at 200, they would pass for outside pixels. Changing the
        // old map in place does no harm, as it is replaced below.
        if (map->maxIterations > 0) std::replace(old.begin(), old.end(), m_maxIterations, map->maxIterations);
        PasteShrunk(map->iterations, m_iterationMap, scale);
        PasteShrunk(map->fractions, m_fractionMap, scale);
    }
    AllocateImage(map->iterations.Width(), map->iterations.Height());
    m_iterationMap = std::move(map->iterations);
    m_fractionMap = std::move(map->fractions);

    // Iterations are divided by this for the palette index, so a missing or zero value becomes 1.
    m_iterDiv = std::max(map->iterDiv, 1);
    ReplaceKeyColors(map->keyColors);
    if (map->maxIterations > 0) m_maxIterations = map->maxIterations;
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

// The iterations go first, so a pixel that is saved as computed is also saved with its fraction.
bool FractalEngine::SaveMapFile(const std::filesystem::path& path) const {
    if (m_iterationMap.Empty()) return false;
    return SaveFile(path, [this](std::FILE* file) {
        // The order is the one in which ReadMapFile reads, and the colour count must match the
        // colours that follow it. The first write that fails ends the chain and makes the whole
        // save fail. The divisor is stored as a whole number.
        return Write(file, std::span(MAGIC)) && WriteInt(file, m_iterationMap.Width()) &&
               WriteInt(file, m_iterationMap.Height()) && WriteColumns(file, m_iterationMap) &&
               WriteInt(file, SaturateToInt(m_iterDiv)) && WriteInt(file, m_keyColorCount) &&
               Write(file, KeyColors()) && WriteInt(file, m_maxIterations) && WriteColumns(file, m_fractionMap);
    });
}
