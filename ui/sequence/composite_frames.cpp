/*
 * Builds each composite from the one before it and the new image. While there is room, the image
 * is enlarged and the old composite goes into its middle unscaled; after that the old composite is
 * shrunk into an image of normal size.
 */
#include "ui/sequence/composite_frames.h"

#include "engine/fractal_engine.h"
#include "engine/jpeg_output.h"
#include "ui/bitmap_transforms.h"
#include "ui/sequence/sequence_folder.h"
#include "util/saturate.h"

Bitmap g_previousComposite;

namespace {

constexpr int MAX_IMAGE_WIDTHS = 2;  // whole ones

// The part of a frame that the one before it showed.
Rect MiddleOf(const Bitmap& frame, double zoomSize) {
    // At zoom size 1.25 a length of 1000 has margins of (1000 - 800) / 2 = 100.
    const auto margin = [=](int length) { return SaturateToInt((length - length / zoomSize) / 2); };
    const int left = margin(frame.Width());
    const int top = margin(frame.Height());
    return {left, top, frame.Width() - 2 * left, frame.Height() - 2 * top};
}

}  // namespace

Bitmap NextComposite(const Bitmap& previous, const Bitmap& image, double zoomSize) {
    if (previous.Empty()) return image;

    const int width = SaturateToInt(previous.Width() * zoomSize);
    const int height = SaturateToInt(previous.Height() * zoomSize);
    // The division drops the fraction: for an image 1000 wide, a composite of 2999 still grows and
    // one of 3000 doesn't.
    const bool grows = width / image.Width() <= MAX_IMAGE_WIDTHS;
    Bitmap composite = grows ? ScaleBitmap(image, width, height) : image;
    const Rect middle = MiddleOf(composite, zoomSize);
    if (grows) {
        DrawShifted(previous, composite, middle.left, middle.top);
    } else {
        Stretch(composite, middle, previous, previous.Bounds(), StretchMode::Halftone);
    }
    return composite;
}

// Running out of memory counts as a failed save.
bool SaveSequenceFrameJpeg(const std::filesystem::path& path, double zoomSize) try {
    const Bitmap& image = g_engine.GetBitmap();
    g_previousComposite = NextComposite(g_previousComposite, image, zoomSize);
    return WriteBitmapJpeg(path, ScaleBitmap(g_previousComposite, image.Width(), image.Height()), FRAME_JPEG_QUALITY);
} catch (const std::bad_alloc&) {
    return false;
}
