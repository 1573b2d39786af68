/*
 * Makes the warped pictures for Show Inflection and for the skew dialog from a reduced copy of the
 * engine's bitmap. PreviewSource() applies the stored inflections or takes out the view's present
 * skew; FinishPreview() adds the inflection at the pointer or the chosen skew. Both test
 * g_showInflection, which wins if both previews are on. An accepted skew is also drawn into the
 * engine's bitmap before the new render starts.
 */
#include "ui/window/previews.h"

#include <QScopedValueRollback>
#include <vector>

#include "engine/fractal_engine.h"
#include "ui/bitmap_transforms.h"
#include "ui/skew/skew_dialog.h"
#include "ui/skew/view_stretch.h"
#include "ui/skew/warps.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/rendering.h"

bool g_showInflection = false;

namespace {

constexpr std::size_t MAX_INFLECTION_POINTS = 10;

bool g_skewPreview = false;              // while the Skew location dialog is open
std::vector<QPoint> g_inflectionPoints;  // client points

Skew ViewSkew() {
    // g_rotate is in radians and a Skew in degrees: half of pi becomes 90.
    return {ViewStretchPercent(), g_rotate * 180 / g_pi};
}

// It keeps the image's shape, or a rotation would shear it.
Bitmap ReducedImage(QSize pixels) {
    // For 1000 x 1000 pixels, a 4000 x 2000 image becomes 2000 x 1000, which covers the area. An
    // 800 x 400 image keeps its size, since boundedTo() prevents enlarging.
    const QSize size = ImageSize().scaled(pixels, Qt::KeepAspectRatioByExpanding).boundedTo(ImageSize());
    return ScaleBitmap(g_engine.GetBitmap(), size.width(), size.height());
}

void InflectAt(Bitmap& picture, QPoint point) {
    const QPoint pixel = Rescaled(point, ImageAreaSize(), {picture.Width(), picture.Height()});
    InflectionPreview(picture, pixel.x(), pixel.y());
}

bool AskForSkew() {
    // The flag goes back when this function returns, so EditSkew() continues with the skew preview
    // off.
    const QScopedValueRollback preview(g_skewPreview, true);
    g_skewStretchPercent = ViewSkew().stretchPercent;
    g_skewDegrees = ViewSkew().degrees;
    g_imageArea->InvalidateImage();
    return SkewDlgProc(g_mainWindow);
}

// The render then sharpens what the user has just seen.
void DrawChosenSkewIntoImage() {
    Bitmap picture = ReducedImage(ImageAreaSize() * g_imageArea->devicePixelRatio());
    UnskewPreview(picture, ViewSkew());
    SkewPreview(picture, ChosenSkew());
    Bitmap& image = g_engine.GetBitmap();
    image = ScaleBitmap(picture, image.Width(), image.Height());
    g_engine.ReadBackBitmap();
}

}  // namespace

void ToggleShowInflection() {
    g_inflectionPoints.clear();
    g_showInflection = !g_showInflection;
    g_imageArea->InvalidateImage();
}

void StoreInflectionPoint() {
    if (g_inflectionPoints.size() == MAX_INFLECTION_POINTS) return;
    g_inflectionPoints.push_back(PointerPosition());
    g_imageArea->InvalidateImage();
}

void EditSkew() {
    ResetInteraction();
    if (AskForSkew()) {
        StopRendering();
        // This has to come before the view's stretch and rotation change: it reads them through
        // ViewSkew() to take the old skew out, or the new one would be added on top of it.
        DrawChosenSkewIntoImage();
        SetViewStretchPercent(ChosenSkew().stretchPercent);
        g_rotate = ChosenSkew().Radians();
        Render();
    }
    // Also needed when the dialog is cancelled, to replace the warped preview with the image.
    g_imageArea->InvalidateImage();
}

bool IsPreviewShown() {
    return g_showInflection || g_skewPreview;
}

Bitmap PreviewSource(QSize pixels) {
    Bitmap source = ReducedImage(pixels);
    if (g_showInflection) {
        for (const QPoint point : g_inflectionPoints) InflectAt(source, point);
    } else {
        UnskewPreview(source, ViewSkew());
    }
    return source;
}

Bitmap FinishPreview(Bitmap source) {
    if (g_showInflection) {
        InflectAt(source, PointerPosition());
    } else {
        SkewPreview(source, ChosenSkew());
    }
    return source;
}
