#pragma once

#include <filesystem>
#include <optional>

#include "platform/bitmap.h"

// A progressive JPEG is refined scan by scan, each a pass over the whole picture, and a file may repeat a scan for
// ever. Encoders write 10 scans for a colour picture and 6 for a grey one, tuned ones a few more.
constexpr int MOST_JPEG_SCANS = 100;

// What a picture file gave, or why it gave nothing.
struct LoadedPicture {
    std::optional<Bitmap> bitmap;
    bool tooLarge = false;      // a picture all the same, whose decoding would not fit in the memory
    bool tooManyScans = false;  // a JPEG of more than MOST_JPEG_SCANS scans
    int width = 0;              // as it would be decoded, which for a GIF is its whole screen
    int height = 0;
};

// The picture in a BMP, JPEG or GIF file (or another that Qt reads), decoded from the open file, so that the memory it
// takes follows the picture and not the file. All that the decoding takes at its peak is checked against the memory
// found free before it begins, and the decoder is held to that, whatever else the file claims. Pictures are decoded
// one at a time. Works on any thread, without a display, and never throws for want of memory.
LoadedPicture LoadPicture(const std::filesystem::path& path);

// Called before Qt starts. The environment could fix the decoders' limit for the whole run, and pictures then be
// refused.
void LetPicturesLimitTheirDecoders();

// The same, for those who only need to know whether there is a picture.
std::optional<Bitmap> LoadPictureBitmap(const std::filesystem::path& path);
