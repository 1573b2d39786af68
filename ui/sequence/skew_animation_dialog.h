#pragma once

class QWidget;

// True after OK, which sets the number of frames and the targets of the skew animation.
bool SkewAnimationDlgProc(QWidget* parent);

// The menu command: asks for an animation, or switches the present one off.
void ToggleSkewAnimation();
