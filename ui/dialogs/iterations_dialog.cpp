/*
 * Edits a working copy of the render settings, held in the controls, and writes it back only after
 * OK. The constructor fills the controls before it connects them, so the dialog's own slots stay
 * silent meanwhile, and it therefore calls EnableControls itself. While the dialog is open,
 * FollowType and EnableControls keep the type, the power and the terms in accord, and Tick
 * refreshes the figures of the running render. Afterwards IterationsDlgProc calls Apply and
 * returns the maximum number of iterations.
 */
#include "ui/dialogs/iterations_dialog.h"

#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/fractal_engine.h"
#include "formulas/fractal_types.h"
#include "ui/dialogs/controls.h"
#include "ui/help/tooltips.h"
#include "ui/qt_conversions.h"
#include "ui_iterations.h"
#include "util/number_text.h"

namespace {

constexpr std::chrono::seconds TICK_PERIOD{1};
constexpr int MAX_REAL_LENGTH = 39;
constexpr std::int64_t MILLION = 1'000'000;
// 2 000 999 999 is still shown in full, while 2 001 234 567 becomes 2 001 000 000.
constexpr std::int64_t LARGEST_EXACT_MILLIONS = 2000;

// The smoothing takes the power for the formula's degree, so a formula of fixed degree offers no other.
std::vector<int> PowerChoices(int type) {
    if (type == TYPE_MANDELBROT) return {2, 3, 4, 5, 6, 7, 8, 9, 10};
    const int degree = FractalTypeTable[type].degree;
    if (degree == DEGREE_BY_POWER) return {2, 3, 4, 5, 6};  // at 6 they are the Mandelbrot formula
    return {degree};
}

// As "%g", with more digits where those would not read back as the same value.
std::string ExactText(double value) {
    // 0.1 is done with six digits, while 0.1234567 needs a seventh. DBL_DECIMAL_DIG digits are
    // enough for any finite double, and that bound also ends the loop for a NaN, which equals
    // nothing.
    for (int digits = 6;; ++digits) {
        std::string text = Format("%.*g", digits, value);
        if (digits == DBL_DECIMAL_DIG || LeadingReal(text) == value) return text;
    }
}

// Keeps infinity and NaN out of the globals that Apply writes; 0 takes their place.
double FiniteValue(const QLineEdit* edit) {
    const double value = GetControlDouble(edit);
    return std::isfinite(value) ? value : 0;
}

// "1 234 567"; a large total in whole millions.
std::string TotalText(std::int64_t total) {
    std::string text = std::to_string(total / MILLION > LARGEST_EXACT_MILLIONS ? total - total % MILLION : total);
    // Works from the right, so an insertion doesn't shift the places still to come: 1234567 gets
    // blanks at 4 and then at 1. The total must not be negative, or a blank could follow the sign;
    // Tick sees to that.
    for (std::ptrdiff_t group = std::ssize(text) - 3; group > 0; group -= 3) text.insert(group, 1, ' ');
    return text;
}

class IterationsDialog : public QDialog {
public:
    explicit IterationsDialog(QWidget* parent);

    void Apply() const;
    // An empty edit gives 0, and the caller gets that 0 as the result.
    int MaxIterations() const { return GetControlCount(m_form.maxIterations); }

private:
    struct RealSetting {
        QLineEdit* edit;
        double* value;
    };
    // Pairs each edit with the global behind it, so that limiting, showing and applying run over
    // the same four.
    std::array<RealSetting, 4> RealSettings() const;

    void PrepareControls();
    void ShowFormula();
    void ShowSettings();
    void ConnectControls();

    void FillPowerList(const std::vector<int>& powers);
    void FollowType(int type);
    void EnableControls();

    void ShowRange();
    void Tick();

    Ui::IDD_ITERATIONS m_form;
    QTimer m_timer;
    // Empty until the first tick, as a rate needs two totals.
    std::optional<std::int64_t> m_previousTotal;
};

IterationsDialog::IterationsDialog(QWidget* parent) : QDialog(parent) {
    m_form.setupUi(this);
    InstallTooltips(this, DialogTag::Iterations);
    PrepareControls();
    ShowFormula();
    ShowSettings();
    ShowRange();
    EnableControls();
    ConnectControls();
    m_timer.start(TICK_PERIOD);
}

std::array<IterationsDialog::RealSetting, 4> IterationsDialog::RealSettings() const {
    return {{{m_form.seedRe, &g_seedR},
             {m_form.seedIm, &g_seedI},
             {m_form.factorRe, &g_factorAR},
             {m_form.factorIm, &g_factorAI}}};
}

void IterationsDialog::PrepareControls() {
    AllowDigitsOnly(m_form.maxIterations);
    AllowDigitsOnly(m_form.maxReferences);
    for (QLineEdit* edit :
         {m_form.lowestIteration, m_form.highestIteration, m_form.approxIterations, m_form.calculations}) {
        MakeReadOnly(edit);
    }
    for (const RealSetting& setting : RealSettings()) setting.edit->setMaxLength(MAX_REAL_LENGTH);
    // Added in the order of the table, so that an index in the list is the fractal type itself.
    // ShowFormula, EnableControls and Apply rely on it.
    for (const FractalType& type : FractalTypeTable) m_form.fractalType->addItem(ToQString(type.label));
    // Or a typed 1 would become 10.
    m_form.terms->setCompleter(nullptr);
}

void IterationsDialog::ShowFormula() {
    m_form.fractalType->setCurrentIndex(g_engine.GetFractalType());

    // A file may have brought a power that the list doesn't offer. It is shown all the same, so that OK keeps it.
    const int power = g_engine.GetPower();
    std::vector<int> powers = PowerChoices(g_engine.GetFractalType());
    const auto place = std::lower_bound(powers.begin(), powers.end(), power);
    // With the choices 2 to 6, a power of 7 finds no place before the end and is appended; the
    // list stays sorted.
    if (place == powers.end() || *place != power) powers.insert(place, power);
    FillPowerList(powers);
    SetControlInt(m_form.power, power);
}

void IterationsDialog::ShowSettings() {
    SetControlInt(m_form.maxIterations, g_engine.GetIterations());
    m_form.maxIterations->selectAll();
    // The index is cast to the enum and back, so the entries of the form must keep the order of
    // SmoothMethod.
    m_form.smoothMethod->setCurrentIndex(static_cast<int>(g_engine.GetSmoothMethod()));
    SetControlInt(m_form.maxReferences, g_engine.GetMaxReferences());
    m_form.lowTolerance->setChecked(g_engine.GetLowTolerance());
    m_form.autoTerms->setChecked(g_engine.GetAutoApproxTerms());
    SetControlInt(m_form.terms, g_engine.GetApproxTerms());
    // Any weight other than 0 shows as a check, and OK writes it back as 1.
    m_form.realPart->setChecked(g_realWeight != 0);
    m_form.imagPart->setChecked(g_imagWeight != 0);
    for (const RealSetting& setting : RealSettings()) {
        SetControlText(setting.edit, ExactText(*setting.value));
        // Brings the sign and the first digits of a long number into view.
        setting.edit->setCursorPosition(0);
    }
}

void IterationsDialog::ConnectControls() {
    connect(&m_timer, &QTimer::timeout, this, &IterationsDialog::Tick);
    connect(m_form.fractalType, &QComboBox::currentIndexChanged, this, &IterationsDialog::FollowType);
    connect(m_form.power, &QComboBox::currentIndexChanged, this, &IterationsDialog::EnableControls);
    connect(m_form.autoTerms, &QCheckBox::toggled, this, &IterationsDialog::EnableControls);

    // With neither part in the escape test nothing would ever escape.
    const auto keepOnePart = [](QCheckBox* part, QCheckBox* other) {
        connect(part, &QCheckBox::toggled, other, [other](bool checked) {
            // Checking the other box runs its own handler with `checked` true, which does nothing,
            // so the two don't call each other endlessly.
            if (!checked) other->setChecked(true);
        });
    };
    keepOnePart(m_form.realPart, m_form.imagPart);
    keepOnePart(m_form.imagPart, m_form.realPart);
}

void IterationsDialog::FillPowerList(const std::vector<int>& powers) {
    m_form.power->clear();
    for (const int power : powers) m_form.power->addItem(QString::number(power));
}

void IterationsDialog::FollowType(int type) {
    // Read first, because refilling the list loses the selection.
    const int power = GetControlInt(m_form.power);
    FillPowerList(PowerChoices(type));
    SetControlInt(m_form.power, power);  // where the list has it
    // Refilling the list may already have run EnableControls with a power that was only passing
    // through; this call settles the state.
    EnableControls();
}

void IterationsDialog::EnableControls() {
    const int type = m_form.fractalType->currentIndex();
    m_form.power->setEnabled(FractalTypeTable[type].degree == DEGREE_BY_POWER);
    // Automatic terms are offered only for the Mandelbrot formula with a power of 2, so a change
    // of either the type or the power has to come through here.
    m_form.autoTerms->setEnabled(type == TYPE_MANDELBROT && GetControlInt(m_form.power) == 2);
    m_form.terms->setEnabled(!m_form.autoTerms->isChecked());
}

void IterationsDialog::ShowRange() {
    const IterationRange range = g_engine.GetIterationRange();
    SetControlInt(m_form.lowestIteration, range.min);
    SetControlInt(m_form.highestIteration, range.max);
    SetControlInt(m_form.approxIterations, g_engine.GetApproxIterations());
}

void IterationsDialog::Tick() {
    ShowRange();

    const std::int64_t total = std::max<std::int64_t>(g_engine.GetIterationTotal(), 0);
    std::string text = TotalText(total);
    if (m_previousTotal) {
        // The total falls when pixels are given up to be rendered again.
        const std::int64_t growth = std::max<std::int64_t>(total - *m_previousTotal, 0);
        text += ", " + std::to_string(growth / MILLION) + " M/s";
    }
    m_previousTotal = total;
    SetControlText(m_form.calculations, text);

    // The edit is disabled while the box is checked, so this overwrites nothing that the user is
    // typing.
    if (m_form.autoTerms->isChecked()) SetControlInt(m_form.terms, g_engine.GetApproxTerms());
}

void IterationsDialog::Apply() const {
    // Comes before the first change, so that the render does not go on with a mix of old and new
    // settings.
    g_engine.Stop(/*quiet=*/true);

    g_realWeight = m_form.realPart->isChecked() ? 1 : 0;
    g_imagWeight = m_form.imagPart->isChecked() ? 1 : 0;
    for (const RealSetting& setting : RealSettings()) *setting.value = FiniteValue(setting.edit);

    g_engine.SetSmoothMethod(static_cast<SmoothMethod>(m_form.smoothMethod->currentIndex()));
    g_engine.SetApproxTerms(GetControlInt(m_form.terms));
    g_engine.SetLowTolerance(m_form.lowTolerance->isChecked());
    g_engine.SetAutoApproxTerms(m_form.autoTerms->isChecked());
    g_engine.SetMaxReferences(GetControlCount(m_form.maxReferences));

    // The power comes last, because a type may reset it.
    g_engine.SetFractalType(m_form.fractalType->currentIndex());
    g_engine.SetPower(GetControlInt(m_form.power));
}

}  // namespace

std::optional<int> IterationsDlgProc(QWidget* parent) {
    IterationsDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The controls outlive exec, since the dialog is a local object, so their values can still be
    // read here.
    dialog.Apply();
    return dialog.MaxIterations();
}
