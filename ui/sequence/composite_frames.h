#pragma once

#include <filesystem>

#include "platform/bitmap.h"

// At a zoom size between 1 and 2 each picture is mostly the one before it, a little smaller. So that they don't
// flicker, the deeper frames are kept in the middle of a composite, which grows until it would be three images wide.

// The composite of the frame stored last; empty at the start of a sequence.
extern Bitmap g_previousComposite;

Bitmap NextComposite(const Bitmap& previous, const Bitmap& image, double zoomSize);

// Adds the engine's image to g_previousComposite and saves that at the image's size.
[[nodiscard]] bool SaveSequenceFrameJpeg(const std::filesystem::path& path, double zoomSize);
