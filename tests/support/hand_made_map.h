/*
 * Builds a map in memory and hands it to an engine through the engine's own file reader. Bytes()
 * lays out sizes, pixels and colours as a map file; OpenIn() writes that to a temporary folder,
 * opens it and applies the colours. Later changes reach the engine only through another OpenIn().
 */
#pragma once

#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/fractal_engine.h"
#include "tests/support/temp_folder.h"

template <class Items>
std::string BytesOf(const Items& items) {
    // Copies raw memory, so numbers keep this machine's byte order: with 4-byte ints, three values
    // give 12 bytes.
    return {reinterpret_cast<const char*>(std::data(items)), std::size(items) * sizeof(*std::data(items))};
}

inline std::string IntBytes(std::initializer_list<int> values) {
    return BytesOf(values);
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the file is opened for reading.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Puts chosen iterations and fractions into an engine, by way of a map file.
struct HandMadeMap {
    HandMadeMap(int width, int height, int iteration = 10)
        : iterations(width, height, iteration), fractions(width, height, 0) {}

    void Set(int x, int y, int iteration, float fraction = 0) {
        iterations.Set(x, y, iteration);
        fractions.Set(x, y, fraction);
    }

    // The far edges are left out: left 2 and width 3 set columns 2, 3 and 4.
    void Fill(const Rect& area, int iteration, float fraction = 0) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            for (int y = area.top; y < area.top + area.height; ++y) Set(x, y, iteration, fraction);
        }
    }

    std::string Bytes() const {
        return "ZVB" + IntBytes({iterations.Width(), iterations.Height()}) + BytesOf(iterations.Words()) +
               IntBytes({iterDiv, static_cast<int>(keyColors.size())}) + BytesOf(keyColors) +
               IntBytes({maxIterations}) + BytesOf(fractions.Words());
    }

    // Also colours the image.
    [[nodiscard]] bool OpenIn(FractalEngine& engine) const {
        const TempFolder folder;
        WriteBytes(folder / "map.zvb", Bytes());
        if (!engine.OpenMapFile(folder / "map.zvb")) return false;
        engine.ApplyColors();
        return true;
    }

    PixelMap<int> iterations;
    PixelMap<float> fractions;
    int iterDiv = 1;
    std::vector<ColorBGR> keyColors;  // none keeps the engine's
    int maxIterations = 1'000'000;
};
