/*
 * Paints the engine's image stretched over its widget and converts between client points and image
 * pixels. Painting shows a covering frame if there is one, otherwise a cached picture, composed
 * again when stale or of the wrong size. While a preview is shown, a second cache holds its
 * source, so a changed image redoes both and a changed preview only the finishing.
 */
#include "ui/window/image_area.h"

#include <QCursor>
#include <QPainter>

#include "engine/fractal_engine.h"
#include "ui/bitmap_transforms.h"
#include "ui/qt_conversions.h"
#include "ui/window/previews.h"
#include "util/saturate.h"

ImageArea* g_imageArea = nullptr;

namespace {

Bitmap ScaledTo(const Bitmap& bitmap, QSize size) {
    return ScaleBitmap(bitmap, size.width(), size.height());
}

void DrawInverted(QPainter& painter, const QRect& outline) {
    // XOR with white turns a colour into its complement, black into white.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::white);
    painter.drawRect(outline);
}

}  // namespace

ImageArea::ImageArea(QWidget* parent) : QWidget(parent) {
    // Qt then leaves out clearing the background, so Paint has to cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    // It takes no key itself, but holds the focus for the window, whose keys pass through it.
    setFocusPolicy(Qt::StrongFocus);
}

void ImageArea::InvalidateImage() {
    m_previewSource.reset();
    InvalidatePreview();
}

void ImageArea::RepaintImage() {
    InvalidateImage();
    repaint();
}

void ImageArea::InvalidatePreview() {
    m_pictureStale = true;
    update();
}

void ImageArea::ShowFrame(Bitmap frame) {
    m_frame = std::move(frame);
    update();
}

void ImageArea::RemoveFrame() {
    m_frame.reset();
    InvalidateImage();
}

void ImageArea::SetOutline(const std::optional<QRect>& outline) {
    m_outline = outline;
    update();
}

void ImageArea::Paint() {
    QPainter painter(this);
    painter.drawImage(rect(), ImageView(m_frame ? *m_frame : Picture()));
    if (m_outline) DrawInverted(painter, *m_outline);
}

const Bitmap& ImageArea::Picture() {
    // Counted in device pixels: an area 800 wide at a ratio of 1.5 gets a picture 1200 wide, so a
    // changed ratio counts as a resize too.
    const QSize pixels = size() * devicePixelRatio();
    const bool resized = pixels != QSize(m_picture.Width(), m_picture.Height());
    if (resized) m_previewSource.reset();
    if (m_pictureStale || resized) m_picture = ComposePicture(pixels);
    m_pictureStale = false;
    return m_picture;
}

Bitmap ImageArea::ComposePicture(QSize pixels) {
    if (!IsPreviewShown()) return ScaledTo(g_engine.GetBitmap(), pixels);
    if (!m_previewSource) m_previewSource = PreviewSource(pixels);
    return ScaledTo(FinishPreview(*m_previewSource), pixels);
}

QSize ImageAreaSize() {
    return g_imageArea->size();
}

QSize ImageSize() {
    return {g_engine.GetWidth(), g_engine.GetHeight()};
}

QPoint Rescaled(QPoint point, QSize from, QSize to) {
    // An empty source size would mean dividing by zero. The products below are 64-bit and the
    // division drops the fraction: 333 of 800 becomes 266 of 640.
    if (from.isEmpty()) return {};
    return {SaturateToInt(std::int64_t{point.x()} * to.width() / from.width()),
            SaturateToInt(std::int64_t{point.y()} * to.height() / from.height())};
}

QPoint ClientToImage(QPoint point) {
    return Rescaled(point, ImageAreaSize(), ImageSize());
}

QPoint ImageToClient(QPoint pixel) {
    return Rescaled(pixel, ImageSize(), ImageAreaSize());
}

QPoint PointerPosition() {
    return g_imageArea->mapFromGlobal(QCursor::pos());
}

void MovePointerToPixel(QPoint pixel) {
    QCursor::setPos(g_imageArea->mapToGlobal(ImageToClient(pixel)));
}

Bitmap ImageAtAreaSize() {
    return ScaledTo(g_engine.GetBitmap(), ImageAreaSize());
}
