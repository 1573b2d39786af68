#pragma once

#include <QWidget>

#include "ui/skew/help_lines.h"

// The help lines, drawn over the whole of the parent, which shows the skewed picture. They move as the picture does.
class HelpLineOverlay : public QWidget {
public:
    explicit HelpLineOverlay(QWidget* picture);

    void SetSkew(const Skew& skew);
    void Clear();
    // The next end of a line, where the user sees it now.
    void AddPoint(QPoint point);

    bool IsComplete() const { return m_helpLineCount == m_helpLinePoints.size(); }
    // In the unskewed picture.
    const HelpLines& Lines() const { return m_helpLinePoints; }

protected:
    bool eventFilter(QObject* picture, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF ToClient(Offset point) const;
    void DrawMeasurement(QPainter& painter, const HelpLines& shown) const;

    Skew m_skew;
    HelpLines m_helpLinePoints;
    std::size_t m_helpLineCount = 0;
};
