/*
 * Asks for a width and a height, and for a JPEG also the quality, under rules that depend on the
 * SizeMode. The globals carry the values both ways: the constructor fills the form from them, and
 * accept writes them back once the input has passed its checks. While the user types a width,
 * FollowWidth keeps the height in the proportions of the engine's picture.
 */
#include "ui/dialogs/size_dialog.h"

#include <QDialog>

#include "engine/fractal_engine.h"
#include "ui/dialogs/controls.h"
#include "ui/dialogs/message_boxes.h"
#include "ui_size.h"
#include "util/saturate.h"

// After Cancel these still hold what the caller put in.
int g_sizeDlgWidth = 0;
int g_sizeDlgHeight = 0;
int g_sizeDlgQuality = 0;

namespace {

constexpr int MAX_JPEG_SIDE = 65500;
constexpr int MAX_WINDOW_SIDE = 32767;  // in the screen's own pixels

class SizeDialog : public QDialog {
public:
    SizeDialog(QWidget* parent, SizeMode mode);

    void accept() override;

private:
    void FitToMode();
    void FollowWidth();
    bool IsTooLarge(int width, int height) const;

    Ui::IDD_JPEG_PROPERTIES m_form;
    SizeMode m_mode;
};

SizeDialog::SizeDialog(QWidget* parent, SizeMode mode) : QDialog(parent), m_mode(mode) {
    m_form.setupUi(this);
    SetControlInt(m_form.width, g_sizeDlgWidth);
    SetControlInt(m_form.height, g_sizeDlgHeight);
    SetControlInt(m_form.quality, g_sizeDlgQuality);
    FitToMode();
    // Connected only after the fields are filled; otherwise setting the width would replace the
    // caller's height.
    connect(m_form.width, &QLineEdit::textChanged, this, &SizeDialog::FollowWidth);
}

// Ratio leaves only the height open and ArbitraryWindow both sides. In the other modes the height
// is read-only and follows the width.
void SizeDialog::FitToMode() {
    if (m_mode != SizeMode::Jpeg) {
        setWindowTitle(m_mode == SizeMode::Ratio ? "Set Ratio" : "Size");
        m_form.sizeLayout->setRowVisible(m_form.quality, false);
    }

    if (m_mode == SizeMode::Ratio) {
        MakeReadOnly(m_form.width);
    } else if (m_mode != SizeMode::ArbitraryWindow) {
        MakeReadOnly(m_form.height);
    }

    QLineEdit* first = m_mode == SizeMode::Ratio ? m_form.height : m_form.width;
    first->setFocus();
    first->selectAll();
}

void SizeDialog::FollowWidth() {
    const double width = GetControlCount(m_form.width);
    // The product is a double, so it can't overflow an int. For a picture of 640 by 360, a width
    // of 1920 gives 360 * 1920 / 640 = 1080. The lower bound of 1 prevents a division by zero.
    SetControlInt(m_form.height, SaturateToInt(g_engine.GetHeight() * width / std::max(g_engine.GetWidth(), 1)));
}

bool SizeDialog::IsTooLarge(int width, int height) const {
    const int longerSide = std::max(width, height);
    if (m_mode == SizeMode::Ratio) return false;  // a shape; nothing of that size is made
    if (m_mode == SizeMode::Jpeg && longerSide > MAX_JPEG_SIDE) return true;
    const bool window = m_mode == SizeMode::Window || m_mode == SizeMode::ArbitraryWindow;
    // The sides typed are in Qt's units: at a pixel ratio of 1.5, 22000 becomes 33000 and is
    // refused.
    if (window && longerSide * devicePixelRatio() > MAX_WINDOW_SIDE) return true;
    return !FractalEngine::CanRender(width, height);
}

// An error returns without reaching QDialog::accept, so the dialog stays open for another try.
void SizeDialog::accept() {
    const int width = GetControlCount(m_form.width);
    const int height = GetControlCount(m_form.height);
    if (m_mode == SizeMode::Ratio && width == g_sizeDlgWidth && height == g_sizeDlgHeight) return reject();
    if (width == 0 || height == 0) return ShowError(this, "Width and height must be above 0");
    if (IsTooLarge(width, height)) return ShowError(this, "The size is too large");

    g_sizeDlgWidth = width;
    g_sizeDlgHeight = height;
    g_sizeDlgQuality = GetControlCount(m_form.quality);
    QDialog::accept();
}

}  // namespace

bool SizeDlgProc(QWidget* parent, SizeMode mode) {
    return SizeDialog(parent, mode).exec() == QDialog::Accepted;
}
