/*
 * Moves the view to a location text on the clipboard, and shows the present location as text. Text
 * that isn't a location is passed over silently, while a location that can't be read or reached
 * gives an error message.
 */
#include "ui/window/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "engine/fractal_engine.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/location_text.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/rendering.h"

namespace {

bool GoTo(const CornerTexts& corners) {
    // The precision is the render's too, so that ends first.
    ResetInteraction();
    FixedFloat::SetPrecision(0);
    const QSize size = ImageAreaSize();
    if (!g_engine.SetPositionCorners(FixedFloat(corners.rStart), FixedFloat(corners.rStop), FixedFloat(corners.iStart),
                                     FixedFloat(corners.iStop), size.width(), size.height())) {
        // By now the interaction has been reset, but no new render is started for refused corners.
        return false;
    }
    Refresh();
    return true;
}

}  // namespace

void PasteLocation() {
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    // Separates unrelated text, which deserves no message, from a damaged location, which gets one
    // below.
    if (!IsLocationText(text)) return;
    const auto corners = ReadLocationText(text);
    if (!corners || !GoTo(*corners)) ShowError(g_mainWindow, "Invalid location");
}

void ShowLocationText() {
    ShowLongText(g_mainWindow, g_engine.GetInfoText(), g_engine.GetZoomShortText());
}
