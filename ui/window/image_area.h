#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <optional>

#include "platform/bitmap.h"

// The part of the main window over which the engine's image is stretched. Client points count from its top left corner.
class ImageArea : public QWidget {
public:
    explicit ImageArea(QWidget* parent);

    // The engine's image has changed. InvalidateImage paints it soon, RepaintImage at once.
    void InvalidateImage();
    void RepaintImage();
    // The image is the same, but the preview made of it has changed.
    void InvalidatePreview();

    // A frame of an animation or a drag covers the image until it is taken away.
    void ShowFrame(Bitmap frame);
    void RemoveFrame();

    // The zoom box or rectangle, inverting what lies under it.
    void SetOutline(const std::optional<QRect>& outline);

    void Paint();

private:
    const Bitmap& Picture();
    Bitmap ComposePicture(QSize pixels);

    Bitmap m_picture;  // the image at the screen's resolution, kept while only the outline moves
    bool m_pictureStale = true;
    std::optional<Bitmap> m_previewSource;  // kept while only the preview changes
    std::optional<Bitmap> m_frame;
    std::optional<QRect> m_outline;
};

extern ImageArea* g_imageArea;

QSize ImageAreaSize();
QSize ImageSize();

// The same place in a picture of another size.
QPoint Rescaled(QPoint point, QSize from, QSize to);
// Between client points and image pixels. Either may lie outside.
QPoint ClientToImage(QPoint point);
QPoint ImageToClient(QPoint pixel);

// The mouse pointer as a client point.
QPoint PointerPosition();
void MovePointerToPixel(QPoint pixel);

// A copy of the engine's image at the size of the image area.
Bitmap ImageAtAreaSize();

// Halves are cut off, as everywhere in the view's geometry.
constexpr QPoint CenterOf(QSize size) {
    return {size.width() / 2, size.height() / 2};
}
