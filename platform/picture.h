#pragma once

#include <filesystem>
#include <optional>

#include "platform/bitmap.h"

// What a picture file gave, or why it gave nothing.
struct LoadedPicture {
    std::optional<Bitmap> bitmap;
    bool tooLarge = false;  // a picture all the same, whose decoded size would not fit in the memory
    int width = 0;          // as the file tells it
    int height = 0;
};

// The picture in a BMP, JPEG or GIF file, decoded from the open file, so that the memory it takes follows the picture
// and not the file. Works on any thread, without a display, and never throws for want of memory.
LoadedPicture LoadPicture(const std::filesystem::path& path);

// The same, for those who only need to know whether there is a picture.
std::optional<Bitmap> LoadPictureBitmap(const std::filesystem::path& path);
