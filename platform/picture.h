#pragma once

#include <filesystem>
#include <optional>

#include "platform/bitmap.h"

// What a picture file gave, or why it gave nothing.
struct LoadedPicture {
    std::optional<Bitmap> bitmap;
    bool tooLarge = false;  // a picture all the same, whose decoded size would not fit in the memory
    int width = 0;          // as it would be decoded, which for a GIF is its whole screen
    int height = 0;
};

// The picture in a BMP, JPEG or GIF file, decoded from the open file, so that the memory it takes follows the picture
// and not the file. The decoder is held to the memory that was found free for the size in the header, whatever else the
// file claims. Works on any thread, without a display, and never throws for want of memory.
LoadedPicture LoadPicture(const std::filesystem::path& path);

// Called before Qt starts. The environment could fix the decoders' limit for the whole run, and pictures then be
// refused.
void LetPicturesLimitTheirDecoders();

// The same, for those who only need to know whether there is a picture.
std::optional<Bitmap> LoadPictureBitmap(const std::filesystem::path& path);
