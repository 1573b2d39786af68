#pragma once

#include <QWidget>

// The engine's palette as a strip of its colours, above one curve each for red, green and blue.
class PalettePreview : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
