#pragma once

class QWidget;

// For a dialog that would hide the picture in the middle of the window: puts it to the right of the window, as far as
// the screen allows.
void PlaceBeside(QWidget& dialog, const QWidget& window);
