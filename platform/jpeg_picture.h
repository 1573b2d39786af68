#pragma once

#include <cstdint>

#include "platform/picture.h"

// The JPEG at the start of the open file, decoded by libjpeg within `memory` bytes for the bitmap and all of libjpeg's
// own. A file of more than MOST_JPEG_SCANS scans is refused as soon as the scan after them begins.
LoadedPicture LoadJpeg(int descriptor, std::uint64_t memory);
