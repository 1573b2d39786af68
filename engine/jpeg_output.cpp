/*
 * Compresses pictures with libjpeg. SaveJpeg brings the engine's bitmap to the wanted size,
 * WriteBitmapJpeg turns a bitmap into packed RGB rows, and WriteJpeg checks the rows and runs a
 * Compressor on the file that SaveFile provides. Sizes that don't fit, library errors and a lack
 * of memory all come back as false.
 */
#include "engine/jpeg_output.h"

#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/fractal_engine.h"
#include "platform/files.h"
#include "platform/memory.h"

// Needs <cstdio> before it.
#include <jpeglib.h>

namespace {

constexpr int COMPONENTS = 3;

bool FitsJpeg(int width, int height) {
    return width > 0 && height > 0 && width <= JPEG_MAX_DIMENSION && height <= JPEG_MAX_DIMENSION;
}

class Compressor {
public:
    Compressor() {
        m_info.err = jpeg_std_error(&m_errors);
        m_info.client_data = &m_onError;
        // Left to itself, libjpeg would end the process.
        m_errors.error_exit = [](j_common_ptr info) {
            std::longjmp(*static_cast<std::jmp_buf*>(info->client_data), 1);
        };
    }
    // `m_info` points to `m_errors` and `m_onError` in the same object, so a copy would still use
    // those of the original.
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    // Runs after an error as well. If nothing was created yet, `m_info` is still zeroed and
    // libjpeg finds nothing to free.
    ~Compressor() { jpeg_destroy_compress(&m_info); }

    // An error jumps back to the start of this function, so nothing in it may need a destructor.
    bool Compress(std::FILE* file, const std::uint8_t* rgb, int height, int width, int quality) {
        if (setjmp(m_onError) != 0) return false;

        // Clears the struct except for `err` and `client_data`, so the error handling set up in
        // the constructor stays in force.
        jpeg_create_compress(&m_info);
        jpeg_stdio_dest(&m_info, file);
        m_info.image_width = width;
        m_info.image_height = height;
        m_info.input_components = COMPONENTS;
        m_info.in_color_space = JCS_RGB;
        // Needs the colour space from the line above and resets the quality, so jpeg_set_quality
        // has to follow it.
        jpeg_set_defaults(&m_info);
        jpeg_set_quality(&m_info, quality, TRUE);

        jpeg_start_compress(&m_info, TRUE);
        while (m_info.next_scanline < m_info.image_height) {
            // The cast is there because libjpeg takes a row pointer that isn't const, though it
            // only reads the row.
            auto* row = const_cast<JSAMPROW>(rgb + std::size_t{m_info.next_scanline} * width * COMPONENTS);
            jpeg_write_scanlines(&m_info, &row, 1);
        }
        jpeg_finish_compress(&m_info);
        return true;
    }

private:
    jpeg_compress_struct m_info{};
    jpeg_error_mgr m_errors{};
    std::jmp_buf m_onError{};
};

std::vector<std::uint8_t> RgbRows(const Bitmap& bitmap) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(bitmap.Width()) * bitmap.Height() * COMPONENTS);
    auto out = rgb.begin();
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (const PixelWord word : bitmap.Row(y)) {
            const ColorBGR color = ToColor(word);
            *out++ = color.red;
            *out++ = color.green;
            *out++ = color.blue;
        }
    }
    return rgb;
}

}  // namespace

bool WriteJpeg(const std::filesystem::path& path, std::span<const std::uint8_t> rgb, int height, int width,
               int quality) {
    // Compress reads height * width * 3 bytes without knowing where the span ends, so a shorter
    // span is refused here.
    if (!FitsJpeg(width, height) || rgb.size() < static_cast<std::size_t>(width) * height * COMPONENTS) return false;
    return SaveFile(path,
                    [&](std::FILE* file) { return Compressor().Compress(file, rgb.data(), height, width, quality); });
}

bool WriteBitmapJpeg(const std::filesystem::path& path, const Bitmap& bitmap, int quality) try {
    return WriteJpeg(path, RgbRows(bitmap), bitmap.Height(), bitmap.Width(), quality);
} catch (const std::bad_alloc&) {
    return false;
}

bool FractalEngine::SaveJpeg(const std::filesystem::path& path, int quality, int width, int height) try {
    const Bitmap& image = GetBitmap();
    // Each side that is 0 takes the bitmap's own, without regard to proportions: 640 × 360 saved
    // with width 1280 and height 0 becomes 1280 × 360.
    if (width == 0) width = image.Width();
    if (height == 0) height = image.Height();
    if (image.Empty() || !FitsJpeg(width, height)) return false;
    if (width == image.Width() && height == image.Height()) return WriteBitmapJpeg(path, image, quality);

    // The stretched bitmap and the RGB rows made from it are in memory at the same time, so both
    // are counted.
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * height * (sizeof(PixelWord) + COMPONENTS);
    if (bytes > AvailableMemory()) return false;
    return WriteBitmapJpeg(path, Stretched(image, width, height, StretchMode::Halftone), quality);
} catch (const std::bad_alloc&) {
    return false;
}
