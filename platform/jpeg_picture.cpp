#include "platform/jpeg_picture.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

// Needs <cstdio> before it.
#include <jerror.h>
#include <jpeglib.h>

namespace {

enum class Refusal { None, Damaged, Memory, Scans };

class Decompressor {
public:
    explicit Decompressor(std::uint64_t memory) : m_memory(memory) {
        m_info.err = jpeg_std_error(&m_errors);
        m_info.client_data = this;
        // Left to itself, libjpeg would end the process.
        m_errors.error_exit = [](j_common_ptr info) {
            auto& self = *static_cast<Decompressor*>(info->client_data);
            if (self.m_refusal == Refusal::None) self.m_refusal = RefusalFor(info->err->msg_code);
            std::longjmp(self.m_onError, 1);
        };
        // A damaged part of the data is decoded as grey, as a reader of pictures expects; there's no one to tell.
        m_errors.output_message = [](j_common_ptr) {};
        m_progress.progress_monitor = [](j_common_ptr info) {
            const auto& decompress = *reinterpret_cast<j_decompress_ptr>(info);
            if (decompress.input_scan_number <= MOST_JPEG_SCANS) return;
            static_cast<Decompressor*>(info->client_data)->m_refusal = Refusal::Scans;
            info->err->error_exit(info);
        };
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor() { jpeg_destroy_decompress(&m_info); }

    // An error jumps back to the start of this function, so nothing in it may need a destructor.
    bool Decompress(std::FILE* file, LoadedPicture& picture) {
        if (setjmp(m_onError) != 0) return false;

        jpeg_create_decompress(&m_info);
        m_info.progress = &m_progress;
        LimitLibjpegTo(m_memory);
        jpeg_stdio_src(&m_info, file);
        jpeg_read_header(&m_info, TRUE);
        picture.width = static_cast<int>(m_info.image_width);
        picture.height = static_cast<int>(m_info.image_height);

        // The bitmap is made once libjpeg has what it needs, which for a progressive file is the whole picture's
        // coefficients, so that a file it refuses has taken nothing else.
        const std::uint64_t bitmap = std::uint64_t{m_info.image_width} * m_info.image_height * sizeof(PixelWord);
        if (bitmap > m_memory) {
            m_refusal = Refusal::Memory;
            return false;
        }
        LimitLibjpegTo(m_memory - bitmap);
        const bool cmyk = m_info.jpeg_color_space == JCS_CMYK || m_info.jpeg_color_space == JCS_YCCK;
        m_info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
        jpeg_start_decompress(&m_info);

        MakeBitmap();
        while (m_info.output_scanline < m_info.output_height) {
            if (!ReadRow(cmyk)) return false;
        }
        return true;
    }

    Refusal Refused() const { return m_refusal; }
    Bitmap& Decompressed() { return *m_bitmap; }

private:
    static Refusal RefusalFor(int code) {
        return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? Refusal::Memory : Refusal::Damaged;
    }

    // libjpeg counts what it has taken against this, and refuses to go beyond: it has no files to swap to.
    void LimitLibjpegTo(std::uint64_t bytes) {
        m_info.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(bytes, LONG_MAX));
    }

    void MakeBitmap() {
        m_bitmap.emplace(static_cast<int>(m_info.output_width), static_cast<int>(m_info.output_height));
    }

    bool ReadRow(bool cmyk) {
        const std::span<PixelWord> row = m_bitmap->Row(static_cast<int>(m_info.output_scanline));
        auto* samples = reinterpret_cast<JSAMPLE*>(row.data());
        if (jpeg_read_scanlines(&m_info, &samples, 1) != 1) return false;
        // Four bytes of ink in, four bytes of colour out. Such files come from Adobe's programs, which store the ink
        // inverted: each byte is the light that its ink lets through.
        if (cmyk) {
            for (PixelWord& word : row) {
                const auto* ink = reinterpret_cast<const std::uint8_t*>(&word);
                const auto through = [k = ink[3]](std::uint8_t light) {
                    return static_cast<std::uint8_t>(light * k / 255);
                };
                word = ToPixelWord({through(ink[2]), through(ink[1]), through(ink[0])});
            }
        }
        return true;
    }

    std::uint64_t m_memory;
    jpeg_decompress_struct m_info{};
    jpeg_error_mgr m_errors{};
    jpeg_progress_mgr m_progress{};
    std::jmp_buf m_onError{};
    Refusal m_refusal = Refusal::None;
    std::optional<Bitmap> m_bitmap;
};

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

LoadedPicture LoadJpeg(int descriptor, std::uint64_t memory) {
    const int own = dup(descriptor);
    const std::unique_ptr<std::FILE, CloseFile> file(own < 0 ? nullptr : fdopen(own, "rb"));
    if (!file) {
        if (own >= 0) close(own);
        return {};
    }
    LoadedPicture picture;
    try {
        Decompressor decompressor(memory);
        if (std::fseek(file.get(), 0, SEEK_SET) == 0 && decompressor.Decompress(file.get(), picture)) {
            picture.bitmap = std::move(decompressor.Decompressed());
        }
        picture.tooLarge = decompressor.Refused() == Refusal::Memory;
        picture.tooManyScans = decompressor.Refused() == Refusal::Scans;
    } catch (const std::bad_alloc&) {
        picture.tooLarge = true;
    }
    if (!picture.bitmap && !picture.tooLarge && !picture.tooManyScans) return {};
    return picture;
}
