#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>

// An edit with arrows beside it. Unlike a QSpinBox it takes any text and leaves it to its dialog what to make of that;
// the range holds for the arrows alone. In a Designer file it is a promoted QAbstractSpinBox.
class SpinEdit : public QAbstractSpinBox {
public:
    using QAbstractSpinBox::QAbstractSpinBox;

    // The up arrow leads from `bottom` to `top`, so it lowers the value if `top` is the smaller. The arrows write that
    // many decimals; with none they step from the whole part of the value.
    void SetRange(int bottom, int top, int decimals = 0);

    // Its textChanged tells of typing and of the arrows alike.
    QLineEdit* Edit() const { return lineEdit(); }

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    StepEnabled stepEnabled() const override { return isReadOnly() ? StepNone : StepUpEnabled | StepDownEnabled; }

private:
    int m_bottom = 0;
    int m_top = 100;
    int m_decimals = 0;
};
