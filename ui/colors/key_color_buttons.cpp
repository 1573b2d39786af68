// The buttons that change the key colours as a whole.

#include "engine/fractal_engine.h"
#include "platform/random.h"
#include "ui/colors/colors_dialog.h"
#include "ui/dialogs/controls.h"

// The pointers refer to controls of m_form, so a row can be copied freely and stays usable as long
// as the dialog lives.
std::array<ColorsDialog::PaletteWaveRow, 4> ColorsDialog::PaletteWaveRows() const {
    return {{{PaletteChannel::Red, m_form.redPeriod, m_form.redStart, m_form.redPrime},
             {PaletteChannel::Green, m_form.greenPeriod, m_form.greenStart, m_form.greenPrime},
             {PaletteChannel::Blue, m_form.bluePeriod, m_form.blueStart, m_form.bluePrime},
             {PaletteChannel::All, m_form.greyPeriod, m_form.greyStart, m_form.greyPrime}}};
}

void ColorsDialog::SetUpKeyColorButtons() {
    OnClick(m_form.generate, [this] { Generate(); });
    OnClick(m_form.newSeed, [this] { GenerateFromNewSeed(); });
    OnClick(m_form.moreContrast, [this] { ChangeKeyColors(MoreContrast); });
    OnClick(m_form.lessContrast, [this] { ChangeKeyColors(LessContrast); });
    OnClick(m_form.repeat, [this] { ChangeKeyColors(RepeatColors); });
    OnClick(m_form.expandAll, [this] { ExpandAll(); });
    OnClick(m_form.expandDouble, [this] {
        // ExpandDouble itself has no upper limit, so a list that would outgrow MAX_KEY_COLORS is
        // filled from the palette instead.
        if (2 * g_engine.GetNumOfColors() > MAX_KEY_COLORS) return ExpandAll();
        ChangeKeyColors(ExpandDouble);
    });

    m_form.mergePeriod->SetRange(MAX_KEY_COLORS, 1);
    m_form.mergeRate->SetRange(100, 1);
    AllowDigitsOnly(m_form.mergePeriod);
    AllowDigitsOnly(m_form.mergeRate);
    OnClick(m_form.mergeColor, [this] { Merge(); });

    OnClick(m_form.generateWaves, [this] { AddPaletteWaves(); });
    OnClick(m_form.randomWaves, [this] { AddRandomPaletteWaves(); });
    for (const PaletteWaveRow& row : PaletteWaveRows()) {
        // The row is captured by value, because the array it comes from is gone when the button is
        // clicked.
        OnClick(row.prime, [row] { SetControlInt(row.period, MakePrime(GetControlCount(row.period))); });
    }
}

// The list shows the new colours; the palette keeps the old ones until the next Apply.
void ColorsDialog::StoreKeyColors(const std::function<void(KeyColorList&)>& change) {
    // The change works on a copy. It may alter the length, and it can still read the engine's old
    // state, as ExpandAll and the transfer of waves do.
    KeyColorList colors(g_engine.KeyColors().begin(), g_engine.KeyColors().end());
    change(colors);
    g_engine.ReplaceKeyColors(colors);
    m_form.keyColors->ShowEngineColors();
}

// For changes that show in the picture at once. The count box has to follow the new length, since
// Apply sets the number of colours from it: after 10 colours become 20, a box still reading 10
// would set the count back to 10. ShowQuietly keeps that correction from starting an Apply itself.
void ColorsDialog::ChangeKeyColors(const std::function<void(KeyColorList&)>& change) {
    StoreKeyColors(change);
    ShowQuietly(m_form.count, g_engine.GetNumOfColors());
    Recolor();
}

void ColorsDialog::Generate() {
    // CountFromControl turns 0 or too large a number into MAX_KEY_COLORS and shows it in the box,
    // so the engine gets the count that the user sees.
    g_engine.GenerateColors(CountFromControl(), GetControlCount(m_form.seed));
    Recolor();
}

void ColorsDialog::GenerateFromNewSeed() {
    SeedRandom(TickCount());
    // Generate reads the seed from its box, so the new one has to be written there first.
    SetControlInt(m_form.seed, Random());
    Generate();
}

void ColorsDialog::ExpandAll() {
    // Single key colours changed since the last Apply are not in the palette yet. Without this
    // call the loop below would copy the palette without them, and they would be lost.
    g_engine.ApplyColors();
    ChangeKeyColors([](KeyColorList& colors) {
        colors.resize(PALETTE_SIZE);
        for (int entry = 0; entry < PALETTE_SIZE; ++entry) colors[entry] = g_engine.GetPaletteColor(entry);
    });
}

void ColorsDialog::Merge() {
    const std::optional<ColorBGR> color = AskForColor({});
    if (!color) return;
    // With nothing selected the merge starts at entry 0. The numbers go in as typed, for
    // MergeColor itself raises a period of 0 to 1 and limits the percentage to 100.
    const ColorMerge merge{.color = *color,
                           .mode = m_form.mergeStep->isChecked() ? MergeMode::Step : MergeMode::Wave,
                           .first = m_form.keyColors->Selected().value_or(0),
                           .period = GetControlCount(m_form.mergePeriod),
                           .percent = GetControlCount(m_form.mergeRate)};
    ChangeKeyColors([&](KeyColorList& colors) { MergeColor(colors, merge); });
}

void ColorsDialog::AddPaletteWaves() {
    for (const PaletteWaveRow& row : PaletteWaveRows()) {
        g_engine.AddPaletteWave(row.channel, GetControlCount(row.period), GetControlCount(row.start));
    }
    Recolor();
}

void ColorsDialog::AddRandomPaletteWaves() {
    SeedRandom(TickCount());
    for (const PaletteWaveRow& row : PaletteWaveRows()) {
        const PaletteWave wave = RandomPaletteWave(g_engine.GetNumOfColors());
        SetControlInt(row.period, wave.period);
        SetControlInt(row.start, wave.start);
    }
    // Reads the waves back from the boxes just filled, so what is added is what the user sees.
    AddPaletteWaves();
}
