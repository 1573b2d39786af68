#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/bitmap.h"

// Baseline JPEG files. A failure leaves an earlier file of that name as it was.

[[nodiscard]] bool WriteBitmapJpeg(const std::filesystem::path& path, const Bitmap& bitmap, int quality);

// `rgb` holds the rows from the top, three bytes a pixel, without padding.
[[nodiscard]] bool WriteJpeg(const std::filesystem::path& path, std::span<const std::uint8_t> rgb, int height,
                             int width, int quality);
