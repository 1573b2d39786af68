#pragma once

#include <QImage>
#include <QWidget>

// Gives the window the shape of a balloon of its size, with the tip at the top left.
void SetBalloonRegion(QWidget& window);

// A window that lies above all others and takes neither the focus nor the mouse.
class PassiveWindow : public QWidget {
public:
    PassiveWindow(QWidget* owner, const char* name);

    void ShowAt(const QRect& place);
};

class BalloonShadow : public PassiveWindow {
public:
    BalloonShadow();

    void ShowAt(const QRect& place);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_background;  // what it covers; only kept where windows can't be translucent
};

// The help balloon with its shadow. Its text is its title.
class Balloon : public PassiveWindow {
public:
    explicit Balloon(QWidget* owner);

    // Below and to the right of the pointer, as far as the screen allows.
    void Show(const QString& text, QPoint pointer);
    void Hide();
    bool IsOwnWindow(const QWidget* window) const { return window == this || window == &m_shadow; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BalloonShadow m_shadow;
};
