/*
 * Compresses a generated four-channel picture in memory with libjpeg and returns the file's bytes.
 * The calls follow the order the library demands: error handler, creation, destination, image
 * description, defaults, and then the rows from top to bottom.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Needs <cstdio> before it.
#include <jpeglib.h>

// A JPEG of four inks, stored as Adobe's programs store them, with an ink that changes across the picture.
inline std::string CmykJpeg(int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // Given a null buffer, the library allocates one itself and leaves it to the caller to free.
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            const auto y = static_cast<int>(info.next_scanline);
            // The casts wrap around: x * 4 is 0 again at x = 64, and y * 7 is 3 at y = 37.
            const std::uint8_t inks[] = {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 7), 90,
                                         static_cast<std::uint8_t>(255 - x * 2)};
            std::copy(std::begin(inks), std::end(inks), row.begin() + 4 * x);
        }
        JSAMPROW rows[] = {row.data()};
        // This call advances next_scanline, which ends the loop.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The pointer and the size are final only after jpeg_finish_compress, and
    // jpeg_destroy_compress does not free the buffer.
    std::string jpeg(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return jpeg;
}
