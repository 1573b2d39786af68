#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/fractal_engine.h"

// A fresh engine with a tiny image, and what the program does with it once a reader has accepted something.
class EngineTrial {
public:
    static constexpr int WIDTH = 8;
    static constexpr int HEIGHT = 6;

    EngineTrial();

    FractalEngine* operator->() const { return m_engine.get(); }

    // Everything that a reader may change.
    std::string State() const;

    // A few iterations, the fewer the more each costs, and one extra reference.
    void Render();
    // Recolours the image and puts every question to its maps.
    void Examine();
    // The location can be saved, and opened again to the last digit.
    void RequireSavable();

private:
    std::unique_ptr<FractalEngine> m_engine;
};

// The one scratch file of the process, as it is or with new content.
const std::filesystem::path& ScratchPath();
const std::filesystem::path& ScratchFile(std::string_view content);
