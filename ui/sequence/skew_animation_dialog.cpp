/*
 * Asks for the frame count and the two targets of a skew animation and turns the animation on or
 * off. The dialog writes the shared settings; the toggle then only marks the animation as chosen,
 * and the stepping code plans it later.
 */
#include "ui/sequence/skew_animation_dialog.h"

#include <QDialog>
#include <algorithm>
#include <cmath>

#include "ui/dialogs/controls.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/sequence/skew_animation.h"
#include "ui/skew/view_stretch.h"
#include "ui/window/main_window.h"
#include "ui_skew_animation.h"

namespace {

class SkewAnimationDialog : public QDialog {
public:
    explicit SkewAnimationDialog(QWidget* parent) : QDialog(parent) {
        m_form.setupUi(this);
        m_form.frames->selectAll();
    }

    void accept() override;

private:
    Ui::IDD_SKEW_ANIMATION m_form;
};

void SkewAnimationDialog::accept() {
    // Both values are checked before a setting is written, so a refused entry leaves the earlier
    // ones intact.
    const double stretch = GetControlDouble(m_form.stretch);
    const double degrees = GetControlDouble(m_form.degrees);
    if (!IsUsableStretch(stretch)) return ShowError(this, "The stretch is out of range");
    if (!std::isfinite(degrees)) return ShowError(this, "The rotation must be a number");

    // The steps are found by dividing by this count, so it must be at least 1.
    g_skewAnimationFrames = std::max(GetControlCount(m_form.frames), 1);
    g_skewTargetStretch = stretch;
    g_skewTargetDegrees = degrees;
    QDialog::accept();
}

}  // namespace

bool SkewAnimationDlgProc(QWidget* parent) {
    return SkewAnimationDialog(parent).exec() == QDialog::Accepted;
}

void ToggleSkewAnimation() {
    // The dialog opens only from the off state. With an animation chosen or running the test fails
    // at once and the result is off, as it is after Cancel.
    const bool chosen = g_skewAnimation == SkewAnimation::Off && SkewAnimationDlgProc(g_mainWindow);
    g_skewAnimation = chosen ? SkewAnimation::Chosen : SkewAnimation::Off;
}
