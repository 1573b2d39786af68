#pragma once

#include <filesystem>
#include <optional>

#include "platform/bitmap.h"

// The picture in a BMP, JPEG or GIF file, or nothing when it can't be read. Works on any thread, without a display.
std::optional<Bitmap> LoadPictureBitmap(const std::filesystem::path& path);
