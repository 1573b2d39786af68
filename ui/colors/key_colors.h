#pragma once

#include <span>
#include <vector>

#include "engine/colors.h"

// The arithmetic behind the buttons that change the key colours as a whole. The list is a ring: its last colour fades
// into its first.

using KeyColorList = std::vector<ColorBGR>;

// Every byte moves a tenth of its way to the nearer end of its range, or to the middle.
void MoreContrast(KeyColorList& colors);
void LessContrast(KeyColorList& colors);

// Puts the mean of each two neighbours between them.
void ExpandDouble(KeyColorList& colors);

// Appends the colours once more, as far as there is room.
void RepeatColors(KeyColorList& colors);

enum class MergeMode {
    Step,  // every period-th colour takes the full rate
    Wave,  // every colour takes a share that rises and falls along a sine
};

struct ColorMerge {
    ColorBGR color;
    MergeMode mode = MergeMode::Step;
    int first = 0;  // the colours before it stay
    int period = 1;
    int percent = 100;
};

void MergeColor(KeyColorList& colors, const ColorMerge& merge);

// Along the diagonal from the top left corner: one colour for each column, at most MAX_KEY_COLORS.
KeyColorList ColorsFromPicture(const Bitmap& picture);

// Replaces each colour by what the waves give at its place along the palette.
void TransferWaves(KeyColorList& colors, std::span<const MultiColorEntry> waves);

struct PaletteWave {
    int period = 0;
    int start = 0;
};

// The next wave from the program's random generator.
PaletteWave RandomPaletteWave(int keyColorCount);

// The key colour from which this palette entry fades; −1 for a negative index.
int KeyColorOfPaletteEntry(int paletteIndex, int keyColorCount);
