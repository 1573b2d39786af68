// The list of infinite waves. A row is a wave's type letter, period and start, with tabs between them.

#include "engine/fractal_engine.h"
#include "ui/colors/colors_dialog.h"
#include "ui/dialogs/controls.h"
#include "ui/qt_conversions.h"
#include "util/number_text.h"

namespace {

constexpr std::string_view TYPE_LETTERS = "HSB";

// Any other type, which only a file can bring, goes by its number and so stays what it is.
std::string TypeText(int type) {
    return type >= 0 && type < std::ssize(TYPE_LETTERS) ? std::string(1, TYPE_LETTERS[type]) : std::to_string(type);
}

int TypeOf(std::string_view text) {
    const std::size_t letter = TYPE_LETTERS.find(text);
    return letter != std::string_view::npos ? static_cast<int>(letter) : LeadingInt(text);
}

MultiColorEntry WaveOf(std::string_view row) {
    const StringTable table(row, "\t", "");
    const StringRow& cells = table.GetRow(0);
    return {.period = LeadingInt(cells.GetCell(1)),
            .start = LeadingInt(cells.GetCell(2)),
            .type = TypeOf(cells.GetCell(0))};
}

}  // namespace

void ColorsDialog::SetUpInfiniteWaves() {
    m_waveEditor.emplace(ValueListEditor::Buttons{m_form.addWave, m_form.updateWave, m_form.removeWave},
                         m_form.waveLetter, m_form.waves, std::vector<QWidget*>{m_form.wavePeriod, m_form.waveStart},
                         [this] { Apply(); });

    // The editor reads the type from a hidden box, which the type list mirrors.
    connect(m_form.waveType, &QComboBox::currentIndexChanged, this, [this](int type) {
        if (type >= 0) SetControlText(m_form.waveLetter, TypeText(type));
    });
    connect(m_form.waveLetter, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_form.waveType->setCurrentIndex(TypeOf(text.toStdString())); });

    OnClick(m_form.wavePrime,
            [this] { SetControlInt(m_form.wavePeriod, MakePrime(GetControlInt(m_form.wavePeriod))); });
    OnClick(m_form.transferWaves, [this] {
        ChangeKeyColors([](KeyColorList& colors) { TransferWaves(colors, g_engine.MultiColorEntries()); });
    });
}

void ColorsDialog::FillInfiniteWaves() const {
    m_form.infiniteWaves->setChecked(g_engine.GetMultiColor().on);
    m_form.blend->setChecked(g_engine.GetMultiColor().blendMC);
    m_form.waves->clear();
    for (const MultiColorEntry& wave : g_engine.MultiColorEntries()) {
        m_form.waves->addItem(ToQString(TypeText(wave.type) + Format("\t%d\t%d", wave.period, wave.start)));
    }
}

void ColorsDialog::ApplyInfiniteWaves() const {
    g_engine.SetMultiColor({.on = m_form.infiniteWaves->isChecked(), .blendMC = m_form.blend->isChecked()});

    // Overwritten rather than added anew: a file may bring one more wave than can be added.
    const StringRow rows = m_waveEditor->GetRows();
    for (int i = 0; i < rows.CellCount(); ++i) {
        const MultiColorEntry wave = WaveOf(rows.GetCell(i));
        if (!g_engine.SetMultiColorEntry(i, wave)) g_engine.AddMultiColorEntry(wave);
    }
    while (g_engine.GetMultiColorCount() > rows.CellCount()) g_engine.RemoveMultiColorEntry(rows.CellCount());
}
