#pragma once

#include <QDialog>
#include <QTemporaryFile>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

#include "engine/settings_snapshot.h"
#include "ui/colors/key_colors.h"
#include "ui/colors/value_list_editor.h"
#include "ui_set_colors.h"

// The engine holds the colours; the dialog fills its controls from it and hands most changes straight back. The
// texture and single key colours wait for Apply. The sections below name the files that define them.
class ColorsDialog : public QDialog {
public:
    explicit ColorsDialog(QWidget* parent);
    ~ColorsDialog() override;

protected:
    bool event(QEvent* event) override;

private:
    // ---- colors_dialog.cpp
    void SetUpSettings();
    void OnClick(QAbstractButton* button, const std::function<void()>& action);
    void OnShow();
    void Cancel();
    void Fill();
    void FillTexture();
    void EnableControls() const;
    void Apply();
    void ApplyIterDiv() const;
    TextureSettings TextureFromControls() const;
    int CountFromControl();
    void ShowQuietly(QWidget* control, int value);
    void Recolor();

    // ---- key_color_buttons.cpp
    struct PaletteWaveRow {
        PaletteChannel channel;
        QLineEdit* period;
        QLineEdit* start;
        QPushButton* prime;
    };
    std::array<PaletteWaveRow, 4> PaletteWaveRows() const;
    void SetUpKeyColorButtons();
    void StoreKeyColors(const std::function<void(KeyColorList&)>& change);
    void ChangeKeyColors(const std::function<void(KeyColorList&)>& change);
    void Generate();
    void GenerateFromNewSeed();
    void ExpandAll();
    void Merge();
    void AddPaletteWaves();
    void AddRandomPaletteWaves();

    // ---- color_files.cpp
    void SetUpFileButtons();
    void SavePalette();
    void OpenPalette();
    void TakeColorsFromImage();
    void BrowseForTexture();

    // ---- key_color_editing.cpp
    enum class Picking {
        None,
        ScreenColor,  // "Capture from mouse"
        Index,        // "Show index"
    };
    void SetUpKeyColorEditing();
    std::optional<ColorBGR> AskForColor(ColorBGR initial);
    void EditSelectedColor();
    void SetSelectedColor(ColorBGR color);
    void ShowKeyColorMenu();
    void PasteColor(int first, int step);
    void SetPicking(Picking picking);
    void SelectColorAt(QPoint screenPoint) const;
    void FinishPicking(QPoint screenPoint);

    // ---- infinite_waves.cpp
    void SetUpInfiniteWaves();
    void FillInfiniteWaves() const;
    void ApplyInfiniteWaves() const;

    Ui::IDD_SET_COLORS m_form;
    std::optional<ValueListEditor> m_waveEditor;
    bool m_applyEnabled = true;  // off while the dialog itself writes to its controls

    QTemporaryFile m_snapshotFile;
    SettingsSnapshot m_snapshot;

    ColorBGR m_copiedColor;
    Picking m_picking = Picking::None;
    QTimer m_indexTimer;
};
