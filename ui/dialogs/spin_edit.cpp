/*
 * Steps the number in a free-text edit and makes the widget wide enough for both ends of its
 * range.
 */
#include "ui/dialogs/spin_edit.h"

#include <algorithm>
#include <cmath>

#include "ui/qt_conversions.h"
#include "util/number_text.h"

void SpinEdit::SetRange(int bottom, int top, int decimals) {
    m_bottom = bottom;
    m_top = top;
    m_decimals = decimals;
    updateGeometry();
}

void SpinEdit::stepBy(int steps) {
    double value = LeadingReal(text().toStdString());
    // Text that yields no number steps from 0.
    if (std::isnan(value)) value = 0;
    if (m_decimals == 0) value = std::trunc(value);
    value += m_bottom <= m_top ? steps : -steps;
    // The ends may come in either order, but clamp needs the lower first. With 0 to 100, a typed
    // 500 steps to 100.
    value = std::clamp<double>(value, std::min(m_bottom, m_top), std::max(m_bottom, m_top));
    Edit()->setText(ToQString(Format("%.*f", m_decimals, value)));
}

// The base class knows no values and measures only the frame and the arrows.
QSize SpinEdit::sizeHint() const {
    const auto widthOf = [this](double end) {
        return fontMetrics().horizontalAdvance(ToQString(Format("%.*f", m_decimals, end)));
    };
    return QAbstractSpinBox::sizeHint() + QSize(std::max(widthOf(m_bottom), widthOf(m_top)), 0);
}
