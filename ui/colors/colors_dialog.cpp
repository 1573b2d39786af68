// The dialog's life, and its settings on their way from the engine to the controls and back.

#include "ui/colors/colors_dialog.h"

#include <QDir>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <cmath>

#include "engine/fractal_engine.h"
#include "ui/colors/set_colors.h"
#include "ui/dialogs/controls.h"
#include "ui/dialogs/placement.h"
#include "ui/help/tooltips.h"
#include "ui/qt_conversions.h"
#include "ui/sequence/sequence_commands.h"
#include "ui/window/image_area.h"
#include "ui/window/messages.h"
#include "util/number_text.h"

QPointer<QDialog> g_colorsDialog;

namespace {

constexpr int MAX_STEPPED_ITER_DIV = 16960;
constexpr int TEXTURE_RATIO = 100;

// Six decimals less their trailing zeros, unless that would show 0.
std::string IterDivText(double divisor) {
    if (divisor < 1e-6) return Format("%g", divisor);
    const std::string text = Format("%f", divisor);
    return text.substr(0, text.find_last_not_of('0') + 1);
}

}  // namespace

void ColorsDlgProc(QWidget* parent) {
    if (!g_colorsDialog) {
        g_colorsDialog = new ColorsDialog(parent);
        PlaceBeside(*g_colorsDialog, *parent);
    }
    g_colorsDialog->show();
    g_colorsDialog->raise();
    g_colorsDialog->activateWindow();
}

ColorsDialog::ColorsDialog(QWidget* parent) : QDialog(parent), m_snapshotFile(QDir::temp().filePath("ZVRXXXXXX")) {
    m_form.setupUi(this);
    InstallTooltips(this, DialogTag::SetColors);
    SetUpSettings();
    SetUpKeyColorButtons();
    SetUpFileButtons();
    SetUpKeyColorEditing();
    SetUpInfiniteWaves();

    OnClick(m_form.apply, [this] {
        g_engine.SetTexture(TextureFromControls());  // reads its picture again, which may have been edited meanwhile
        Apply();
    });
    OnClick(m_form.cancel, [this] { Cancel(); });
    OnClick(m_form.close, [this] { hide(); });
}

// The signals that hiding sets off must still find the whole dialog.
ColorsDialog::~ColorsDialog() {
    hide();
}

void ColorsDialog::SetUpSettings() {
    m_form.count->SetRange(2, MAX_KEY_COLORS);
    m_form.iterDiv->SetRange(1, MAX_STEPPED_ITER_DIV);
    m_form.offset->SetRange(0, PALETTE_SIZE - 1);
    m_form.slopePower->SetRange(1, 100);
    m_form.slopeRatio->SetRange(1, 100);
    m_form.slopeAngle->SetRange(-360, 360);
    for (QLineEdit* edit : {m_form.count->Edit(), m_form.offset->Edit(), m_form.slopePower->Edit(),
                            m_form.slopeRatio->Edit(), m_form.textureMerge}) {
        AllowDigitsOnly(edit);
    }
    // Digits alone would leave a negative angle, which the arrows reach, impossible to edit.
    m_form.slopeAngle->Edit()->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), this));

    // These apply as they change. The texture waits for Apply, for each change of it reads and stretches its picture.
    const auto applyLive = [this] {
        if (m_applyEnabled && isVisible()) Apply();
    };
    for (const QLineEdit* edit : {m_form.count->Edit(), m_form.iterDiv->Edit(), m_form.offset->Edit(),
                                  m_form.slopePower->Edit(), m_form.slopeRatio->Edit(), m_form.slopeAngle->Edit()}) {
        connect(edit, &QLineEdit::textChanged, this, [applyLive](const QString& text) {
            if (!text.isEmpty()) applyLive();  // an emptied box is about to get its new number
        });
    }
    for (QCheckBox* box : {m_form.smooth, m_form.inverseSmooth, m_form.slopes, m_form.infiniteWaves, m_form.blend}) {
        OnClick(box, applyLive);
    }
    connect(m_form.method, &QComboBox::currentIndexChanged, this, applyLive);
}

void ColorsDialog::OnClick(QAbstractButton* button, const std::function<void()>& action) {
    connect(button, &QAbstractButton::clicked, this, action);
}

bool ColorsDialog::event(QEvent* event) {
    if (const Message* message = MessageOf(*event)) {
        if (message->id == WM_COLORS_REFRESH) Fill();
        if (message->id == WM_KEY_COLOR_MENU) ShowKeyColorMenu();
        return true;
    }

    switch (event->type()) {
        case QEvent::Show:
            // Coming back from being minimised is no new showing.
            if (!event->spontaneous()) OnShow();
            break;
        case QEvent::Hide:
        case QEvent::WindowDeactivate: SetPicking(Picking::None); break;
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<const QMouseEvent*>(event);
            if (m_picking == Picking::None || press->button() != Qt::LeftButton) break;
            FinishPicking(press->globalPosition().toPoint());
            return true;
        }
        default: break;
    }
    return QDialog::event(event);
}

void ColorsDialog::OnShow() {
    if (m_snapshotFile.open()) m_snapshotFile.close();
    m_snapshot = g_engine.TakeSnapshot(ToPath(m_snapshotFile.fileName()));

    Fill();
    FillTexture();
    SetControlInt(m_form.mergePeriod, 2);
    SetControlInt(m_form.mergeRate, 50);
    SetControlInt(m_form.redPeriod, 4);
}

void ColorsDialog::Cancel() {
    hide();
    const int frameIterations = g_engine.GetIterations();
    g_engine.RestoreSnapshot(m_snapshot);
    // Each frame has iterations of its own, which are saved with it.
    if (IsViewOfSequence()) g_engine.SetIterations(frameIterations);
    g_imageArea->InvalidateImage();
}

void ColorsDialog::Fill() {
    const QScopedValueRollback filling(m_applyEnabled, false);
    setWindowTitle("Number of Colors");

    SetControlInt(m_form.count, g_engine.GetNumOfColors());
    SetControlInt(m_form.seed, g_engine.GetSeed());
    SetControlText(m_form.iterDiv, IterDivText(g_engine.GetIterDiv()));
    SetControlInt(m_form.offset, g_engine.GetColorOffset());
    m_form.method->setCurrentIndex(static_cast<int>(g_engine.GetColorMethod()));
    m_form.smooth->setChecked(g_engine.GetSmooth());
    m_form.inverseSmooth->setChecked(g_engine.GetInverseSmooth());

    const SlopeSettings& slopes = g_engine.GetSlopes();
    m_form.slopes->setChecked(slopes.on);
    SetControlInt(m_form.slopePower, slopes.power);
    SetControlInt(m_form.slopeRatio, slopes.ratio);
    SetControlInt(m_form.slopeAngle, slopes.angle);

    FillInfiniteWaves();
    EnableControls();
    m_form.keyColors->ShowEngineColors();
    m_form.preview->update();
}

// Only the dialog changes the texture, so a refill in between would only undo what still waits for Apply.
void ColorsDialog::FillTexture() {
    const QScopedValueRollback filling(m_applyEnabled, false);
    const TextureSettings& texture = g_engine.GetTexture();
    m_form.texture->setChecked(texture.on);
    SetDlgItemDouble(this, *ControlId(*m_form.texturePower), texture.power);
    SetControlInt(m_form.textureMerge, SaturateToInt(std::round(texture.merge * 100)));
    SetControlText(m_form.textureFile, texture.file);
}

void ColorsDialog::EnableControls() const {
    for (SpinEdit* edit : {m_form.slopePower, m_form.slopeRatio, m_form.slopeAngle}) {
        edit->setEnabled(m_form.slopes->isChecked());
    }
    for (QWidget* control : m_form.infiniteWaveGroup->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        control->setEnabled(control == m_form.infiniteWaves || m_form.infiniteWaves->isChecked());
    }
}

void ColorsDialog::Apply() {
    // Setting the texture costs reading and stretching its picture.
    if (const TextureSettings texture = TextureFromControls(); texture != g_engine.GetTexture()) {
        g_engine.SetTexture(texture);
    }
    g_engine.SetNumOfColors(CountFromControl());
    ApplyIterDiv();
    g_engine.SetColorOffset(GetControlCount(m_form.offset));
    ShowQuietly(m_form.offset, g_engine.GetColorOffset());
    g_engine.SetColorMethod(static_cast<ColorMethod>(m_form.method->currentIndex()));
    g_engine.SetSmooth(m_form.smooth->isChecked());
    g_engine.SetInverseSmooth(m_form.inverseSmooth->isChecked());
    ApplyInfiniteWaves();
    g_engine.SetSlopes({.on = m_form.slopes->isChecked(),
                        .power = GetControlCount(m_form.slopePower),
                        .ratio = GetControlCount(m_form.slopeRatio),
                        .angle = GetControlInt(m_form.slopeAngle)});
    EnableControls();
    Recolor();
}

void ColorsDialog::ApplyIterDiv() const {
    // A box that the user has left alone must not round the divisor to the digits that it shows.
    if (GetControlText(m_form.iterDiv) == IterDivText(g_engine.GetIterDiv())) return;
    const double divisor = GetControlDouble(m_form.iterDiv);
    if (std::isfinite(divisor)) g_engine.SetIterDiv(divisor == 0 ? 1 : divisor);
}

TextureSettings ColorsDialog::TextureFromControls() const {
    const double power = GetControlDouble(m_form.texturePower);
    return {.on = m_form.texture->isChecked(),
            .merge = GetControlCount(m_form.textureMerge) / 100.0,
            .power = std::isfinite(power) ? power : g_engine.GetTexture().power,
            .ratio = TEXTURE_RATIO,
            .file = GetControlText(m_form.textureFile)};
}

int ColorsDialog::CountFromControl() {
    const int typed = GetControlCount(m_form.count);
    const int count = typed == 0 || typed > MAX_KEY_COLORS ? MAX_KEY_COLORS : typed;
    ShowQuietly(m_form.count, count);
    return count;
}

// Leaves a box alone that already reads as the value, for the user may be typing in it.
void ColorsDialog::ShowQuietly(QWidget* control, int value) {
    const QScopedValueRollback showing(m_applyEnabled, false);
    if (GetControlInt(control) != value) SetControlInt(control, value);
}

void ColorsDialog::Recolor() {
    g_engine.ApplyColors();
    g_imageArea->RepaintImage();
    m_form.keyColors->ShowEngineColors();
    m_form.preview->update();
}
