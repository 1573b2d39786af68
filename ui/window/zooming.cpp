/*
 * Turns points, drags and steps in the image area into new views. Most commands convert client
 * coordinates to image pixels, put a rough preview into the engine's image, and then start the
 * real render through ZoomView; RotateBy uses Render instead. An animation needs a copy of the old
 * picture, so it is always prepared before the preview overwrites that picture. Animations work in
 * client coordinates, renders in image pixels.
 */
#include "ui/window/zooming.h"

#include <algorithm>
#include <cmath>

#include "engine/fractal_engine.h"
#include "ui/bitmap_transforms.h"
#include "ui/dialogs/value_dialogs.h"
#include "ui/sequence/examine_dialog.h"
#include "ui/window/glitch_solving.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/rendering.h"
#include "ui/window/zoom_animation.h"
#include "util/saturate.h"

double g_zoomSize = 4;

namespace {

// The part of a picture of this size that a zoom by the factor about the point enlarges to the whole.
Rect PartAround(QPoint center, QSize size, double factor) {
    // A custom zoom size may be any positive number; this far out an edge is invisible anyway.
    const auto edge = [](double position) { return static_cast<int>(std::clamp(position, -1e7, 1e7)); };
    // For 640x360, a factor of 4 and the centre (320,180), the halves are 80 and 45, which gives
    // the part at (240,135) of size 160x90. A factor below 1 gives a part larger than the picture.
    const double halfWidth = size.width() / (2 * factor);
    const double halfHeight = size.height() / (2 * factor);
    const int left = edge(center.x() - halfWidth);
    const int top = edge(center.y() - halfHeight);
    return {left, top, edge(center.x() + halfWidth) - left, edge(center.y() + halfHeight) - top};
}

// Lets `draw` put an impression of the next view into the engine's image, from a copy of this one. The render then
// sharpens it instead of painting over another picture.
template <class Draw>
void DrawPreview(const Draw& draw) {
    // The engine has to stop before its bitmap is drawn over.
    g_engine.Stop(true);
    Bitmap& image = g_engine.GetBitmap();
    // The copy is needed because `draw` reads the old picture while it writes the new one.
    draw(Bitmap(image), image);
    g_engine.ReadBackBitmap();
    g_imageArea->InvalidateImage();
}

void PreviewZoom(QPoint pixel, double factor) {
    DrawPreview([&](const Bitmap& before, Bitmap& image) {
        // Zooming out takes in more than the old picture, so without this the border would keep
        // stale pixels.
        image.Fill({});
        Stretch(image, image.Bounds(), before, PartAround(pixel, ImageSize(), factor), StretchMode::Halftone);
    });
}

ZoomAnimation AnimationTo(QPoint point, double zoomSize) {
    // The animation knows only whole zoom sizes. A fractional one is approximated here, while the
    // render still gets the exact factor.
    return {.bitmap = ImageAtAreaSize(), .x = point.x(), .y = point.y(), .zoomSize = SaturateToInt(zoomSize)};
}

ZoomAnimation Outward(ZoomAnimation animation) {
    animation.zoomOut = true;
    return animation;
}

void PlayWithPreview(ZoomAnimation animation) {
    g_engine.Stop(true);
    // Must come before StartAnimation, which takes the bitmap that the preview is drawn from.
    ZoomPreview(animation);
    StartAnimation(std::move(animation));
}

}  // namespace

void ChooseCustomZoomSize() {
    g_zoomSize = ZoomSizeDlgProc(g_mainWindow).value_or(g_zoomSize);
}

QRect ZoomBoxAround(QPoint point) {
    const Rect box = PartAround(point, ImageAreaSize(), g_zoomSize);
    return {box.left, box.top, box.width, box.height};
}

void ZoomInAt(QPoint point) {
    const QPoint pixel = ClientToImage(point);
    if (g_animateZoom) StartAnimation(AnimationTo(point, g_zoomSize));
    PreviewZoom(pixel, g_zoomSize);
    // Has to precede ZoomView, so that the render starts with the raised count.
    if (g_autoIterations && !g_examineDialog) RaiseIterations(2);
    // At a zoom size of 1 the click only recentres the view, and the reference may be reused.
    ZoomView(pixel, g_zoomSize, g_zoomSize == 1);
}

void ZoomOutAt(QPoint point) {
    const QPoint pixel = ClientToImage(point);
    if (g_animateZoom) {
        StartAnimation(Outward(AnimationTo(point, g_zoomSize)));
        PreviewZoom(pixel, 1 / g_zoomSize);
    }
    const bool reuse = g_autoSolveGlitches == 0 && g_reuseReference && pixel == CenterOf(ImageSize());
    ZoomView(pixel, 1 / g_zoomSize, reuse);
}

void ZoomIntoRectangle(QPoint anchor, QPoint corner) {
    const QPoint diagonal = corner - anchor;
    // Leaves before anything is stopped, and keeps the division below from meeting a zero height.
    if (diagonal.x() == 0 || diagonal.y() == 0) return;
    // Only the height counts: 90 pixels in an area 360 high give a factor of 4. The absolute value
    // allows dragging upwards.
    const double factor = std::abs(static_cast<double>(ImageAreaSize().height()) / diagonal.y());
    const QPoint center((anchor.x() + corner.x()) / 2, (anchor.y() + corner.y()) / 2);

    ResetInteraction();
    if (g_animateZoom) {
        StartAnimation(AnimationTo(center, factor));
        PreviewZoom(ClientToImage(center), factor);
    }
    RaiseIterations(2);
    ZoomView(ClientToImage(center), factor);
}

void ZoomInAbout(QPoint pointer) {
    const QPoint center = CenterOf(ImageAreaSize());
    const QPoint offset = pointer - center;
    // Half way, so that the spot under the pointer stays put when magnified twice. With the centre
    // at 320 and the pointer at 420 the new centre is 370, and (420 - 370) * 2 puts the spot 100
    // right of the centre again.
    const QPoint halfWay = center + QPoint(offset.x() / 2, offset.y() / 2);
    RaiseIterations(1.5);
    PlayWithPreview(AnimationTo(halfWay, 2));
    ZoomView(ClientToImage(halfWay), 2);
}

void ZoomOutAbout(QPoint pointer) {
    // The counterpart for halving: centre 320 and pointer 420 give 220, and (420 - 220) / 2 is
    // again 100 right of the centre.
    const QPoint mirrored = 2 * CenterOf(ImageAreaSize()) - pointer;
    PlayWithPreview(Outward(AnimationTo(mirrored, 2)));
    ZoomView(ClientToImage(mirrored), 0.5);
}

void PanBy(QPoint offset) {
    // Passes a distance where a point is expected, which relies on the conversion being a pure
    // scaling from the top left corner.
    const QPoint shift = ClientToImage(offset);
    DrawPreview([&](const Bitmap& before, Bitmap& image) { DrawShifted(before, image, shift.x(), shift.y()); });
    // Dragging the picture to the right moves the centre left: a shift of 50 in a width of 640
    // turns 320 into 270.
    ZoomView(CenterOf(ImageSize()) - shift, 1, true);
}

void RotateBy(double angle) {
    const QPoint center = CenterOf(ImageSize());
    DrawPreview(
        [&](const Bitmap& before, Bitmap& image) { RotateBitmap(before, image, center.x(), center.y(), angle); });
    // The preview turns a picture that is already rotated, so it takes only the new angle; the
    // render needs the sum.
    g_rotate += angle;
    Render();
}

void MoveByOneImage(QPoint direction) {
    const auto neighbour = [&](QSize size) {
        // For a length of 640 the steps -1, 0 and 1 give -320, 320 and 960: the centres of the
        // previous, the same and the next image.
        const auto along = [](int step, int length) { return step < 0 ? -(length / 2) : length / 2 + step * length; };
        return QPoint(along(direction.x(), size.width()), along(direction.y(), size.height()));
    };
    if (g_animateZoom) {
        ZoomAnimation slide = AnimationTo(neighbour(ImageAreaSize()), g_zoomSize);
        // Overrides the zoom size passed above, so the picture slides without being magnified.
        slide.noZoom = true;
        PlayWithPreview(std::move(slide));
    }
    ZoomView(neighbour(ImageSize()), 1);
}
