/*
 * Lets the user choose a skew by typing it or by marking two lines that should be perpendicular.
 * The edit boxes are the hub: typing, Reset and the search all change their text, which runs
 * PreviewBoxes, and that updates the shared skew, the overlay and the preview. The help lines
 * button grabs the mouse, four clicks on the picture start a timer, and each tick takes one search
 * step until no more can be gained. The shared skew thus changes before OK is pressed.
 */
#include "ui/skew/skew_dialog.h"

#include <QDialog>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

#include "ui/dialogs/controls.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/dialogs/placement.h"
#include "ui/help/tooltips.h"
#include "ui/skew/help_line_overlay.h"
#include "ui/skew/view_stretch.h"
#include "ui/window/image_area.h"
#include "ui_skew_location.h"
#include "util/number_text.h"

double g_skewStretchPercent = 100;
double g_skewDegrees = 0;

namespace {

constexpr int ID_STRETCH = 1000;
constexpr int ID_ROTATE = 1009;
constexpr int DECIMALS = 4;
constexpr std::chrono::milliseconds SEARCH_PERIOD{100};

// Tests the value in radians, since a huge but finite number of degrees can overflow when
// multiplied by pi.
bool IsUsableRotation(double degrees) {
    return std::isfinite(Skew{.degrees = degrees}.Radians());
}

class SkewDialog : public QDialog {
public:
    explicit SkewDialog(QWidget* mainWindow);

    void accept() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FillBoxes(const Skew& skew);
    void PreviewBoxes();
    void CaptureClicks(bool on);
    void StartSearch();
    void Search();
    void EndSearch();

    Ui::IDD_SKEW_LOCATION m_form;
    // A child of the image area but a member of the dialog, so it disappears from the picture when
    // the dialog is destroyed. The image area must exist before the dialog does.
    HelpLineOverlay m_overlay{g_imageArea};
    QTimer m_searchTimer;
};

SkewDialog::SkewDialog(QWidget* mainWindow) : QDialog(mainWindow) {
    m_form.setupUi(this);
    InstallTooltips(this, DialogTag::SkewLocation);
    m_form.stretch->SetRange(1, 10000, DECIMALS);
    m_form.rotate->SetRange(-360, 360, DECIMALS);
    // Filled before the signals are connected, so opening the dialog doesn't count as an edit.
    FillBoxes(ChosenSkew());
    m_form.stretch->selectAll();
    m_overlay.SetSkew(ChosenSkew());
    PlaceBeside(*this, *mainWindow);

    for (const SpinEdit* box : {m_form.stretch, m_form.rotate}) {
        connect(box->Edit(), &QLineEdit::textChanged, this, &SkewDialog::PreviewBoxes);
    }
    // A default Skew is 100 percent and 0 degrees.
    connect(m_form.reset, &QPushButton::clicked, this, [this] { FillBoxes({}); });
    connect(m_form.helpLines, &QPushButton::toggled, this, &SkewDialog::CaptureClicks);
    connect(&m_searchTimer, &QTimer::timeout, this, &SkewDialog::Search);
}

void SkewDialog::FillBoxes(const Skew& skew) {
    SetDlgItemDouble(this, ID_STRETCH, skew.stretchPercent);
    SetDlgItemDouble(this, ID_ROTATE, skew.degrees);
}

// A box that holds nothing usable, as on the way to typing "0.5", leaves the preview as it was.
void SkewDialog::PreviewBoxes() {
    const double stretch = GetDlgItemDouble(this, ID_STRETCH);
    const double degrees = GetDlgItemDouble(this, ID_ROTATE);
    // Each box is judged by itself, so a usable rotation takes effect even while the stretch is
    // half typed.
    if (IsUsableStretch(stretch)) g_skewStretchPercent = stretch;
    if (IsUsableRotation(degrees)) g_skewDegrees = degrees;
    m_overlay.SetSkew(ChosenSkew());
    g_imageArea->InvalidatePreview();
}

// The main window takes no input while this dialog is open, so the clicks on it have to come here.
void SkewDialog::CaptureClicks(bool on) {
    if (!on) return releaseMouse();
    // New lines replace the ones that a running search is working on, so the search has to stop
    // before they are cleared.
    EndSearch();
    m_overlay.Clear();
    grabMouse(Qt::CrossCursor);
}

void SkewDialog::mousePressEvent(QMouseEvent* event) {
    if (!m_form.helpLines->isChecked()) return QDialog::mousePressEvent(event);

    const QPoint onScreen = event->globalPosition().toPoint();
    const QPoint point = m_overlay.mapFromGlobal(onScreen);
    // With the mouse grabbed, clicks on the dialog itself arrive here as well. The dialog may lie
    // over the picture, so its frame is excluded; a click there ends the capture.
    const bool onPicture = m_overlay.rect().contains(point) && !frameGeometry().contains(onScreen);
    if (!onPicture) return m_form.helpLines->setChecked(false);
    if (event->button() != Qt::LeftButton) return;

    m_overlay.AddPoint(point);
    if (m_overlay.IsComplete()) StartSearch();
}

void SkewDialog::changeEvent(QEvent* event) {
    // Giving up the button releases the mouse, so the grab doesn't outlast the dialog's turn as
    // the active window.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) m_form.helpLines->setChecked(false);
    QDialog::changeEvent(event);
}

void SkewDialog::StartSearch() {
    // Unchecking releases the mouse through CaptureClicks but keeps the four points, which the
    // search reads from the overlay.
    m_form.helpLines->setChecked(false);
    m_form.helpLines->setText("Working");
    m_searchTimer.start(SEARCH_PERIOD);
}

void SkewDialog::Search() {
    // The search goes on from the shared skew, so a value typed meanwhile becomes its new start.
    const Skew before = ChosenSkew();
    const SearchStep step = StepTowardRightAngle(m_overlay.Lines(), before);
    FillBoxes(step.skew);
    // The boxes may round a tiny step away.
    if (step.finished || ChosenSkew() == before) EndSearch();
}

void SkewDialog::EndSearch() {
    m_searchTimer.stop();
    m_form.helpLines->setText("Help lines");
}

void SkewDialog::accept() {
    // The mouse is released and the search stopped before an error box can open.
    m_form.helpLines->setChecked(false);
    EndSearch();
    // Reads the boxes, not the shared skew, which still holds the last usable value when a box
    // holds something unusable.
    if (!IsUsableStretch(GetDlgItemDouble(this, ID_STRETCH))) {
        return ShowError(this,
                         Format("The stretch must be between %.4f and %.0f", MIN_STRETCH_PERCENT, MAX_STRETCH_PERCENT));
    }
    if (!IsUsableRotation(GetDlgItemDouble(this, ID_ROTATE)))
        return ShowError(this, "The rotation must be a finite number");
    QDialog::accept();
}

}  // namespace

Skew ChosenSkew() {
    return {g_skewStretchPercent, g_skewDegrees};
}

bool SkewDlgProc(QWidget* mainWindow) {
    return SkewDialog(mainWindow).exec() == QDialog::Accepted;
}
