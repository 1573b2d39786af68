/*
 * Shows the centre and the zoom of the view as text and moves the view to what the user typed.
 * TypedLocation reads the three edits through one filter, both on opening and on OK, and accept
 * compares the two results. Only a changed location goes to the engine, and the dialog stays open
 * until the engine takes it.
 */
#include "ui/dialogs/location_dialog.h"

#include <QDialog>
#include <algorithm>

#include "engine/fractal_engine.h"
#include "ui/dialogs/controls.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/help/tooltips.h"
#include "ui/typed_text.h"
#include "ui_location.h"
#include "util/number_text.h"

namespace {

constexpr int MAX_COORDINATE_LENGTH = 20030;

struct LocationTexts {
    std::string re;
    std::string im;
    std::string zoom;

    bool operator==(const LocationTexts&) const = default;
};

class LocationDialog : public QDialog {
public:
    explicit LocationDialog(QWidget* parent);

    void accept() override;

private:
    void ShowCoordinate(QLineEdit* edit, const std::string& text);
    LocationTexts TypedLocation() const;

    Ui::IDD_LOCATION m_form;
    LocationTexts m_opened;
};

LocationDialog::LocationDialog(QWidget* parent) : QDialog(parent) {
    m_form.setupUi(this);
    InstallTooltips(this, DialogTag::Location);

    ShowCoordinate(m_form.re, g_engine.GetCenterRe());
    ShowCoordinate(m_form.im, g_engine.GetCenterIm());
    SetControlText(m_form.zoom, g_engine.GetZoomText());
    // Read back from the controls instead of taken from the engine, so that untouched edits
    // compare equal whatever the filter does to their text.
    m_opened = TypedLocation();

    // The range is read once, on opening, and does not follow a running render.
    const IterationRange range = g_engine.GetIterationRange();
    SetControlInt(m_form.lowestIteration, range.min);
    SetControlInt(m_form.highestIteration, range.max);
    MakeReadOnly(m_form.lowestIteration);
    MakeReadOnly(m_form.highestIteration);
    m_form.re->setFocus();
}

void LocationDialog::ShowCoordinate(QLineEdit* edit, const std::string& text) {
    // The limit is for the user; the view's own centre is never cut.
    edit->setMaxLength(std::max(MAX_COORDINATE_LENGTH, static_cast<int>(text.size())));
    SetControlText(edit, text);
    // Selected from the end, so that the sign and the first digits are in view.
    edit->home(true);

    const auto tellOfLimit = [this, edit] {
        // Names the edit's own limit, which can be above the constant.
        ShowError(this,
                  Format("A coordinate can have at most %d characters. The rest was left out.", edit->maxLength()));
    };
    // Queued, so that the message box opens only after the edit has finished with the key or the
    // paste.
    connect(edit, &QLineEdit::inputRejected, this, tellOfLimit, Qt::QueuedConnection);
}

LocationTexts LocationDialog::TypedLocation() const {
    return {FilterNumberText(GetControlText(m_form.re)), FilterNumberText(GetControlText(m_form.im)),
            FilterNumberText(GetControlText(m_form.zoom))};
}

void LocationDialog::accept() {
    const LocationTexts typed = TypedLocation();
    // The zoom text is rounded, so setting it again would move the view a little.
    if (typed == m_opened) return QDialog::accept();

    if (!g_engine.SetPosition(typed.re, typed.im, typed.zoom)) {
        // Returns without calling the base class, so the dialog stays open with the typed text for
        // the user to correct.
        return ShowError(this, "Invalid location: a value is no number or out of range, or the zoom is not above 0");
    }
    QDialog::accept();
}

}  // namespace

bool LocationDlgProc(QWidget* parent) {
    // Also true when OK left the location as it was, so the result does not prove that the view
    // has moved.
    return LocationDialog(parent).exec() == QDialog::Accepted;
}
