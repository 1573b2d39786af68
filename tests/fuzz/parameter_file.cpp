// The input is a parameter file. It is opened as a location, or else for its colours, or else as a palette.

#include "tests/fuzz/engine_trial.h"
#include "tests/fuzz/fuzz_target.h"

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EngineTrial engine;
    const auto& file = ScratchFile(AsText(data, size));
    const auto accepts = [&](const auto& open) {
        const std::string before = engine.State();
        const bool accepted = open();
        Require(accepted || engine.State() == before, "a refused file changes nothing");
        return accepted;
    };

    if (accepts([&] { return engine->OpenParameterFile(file); })) {
        engine.Render();
        engine.Examine();
        engine.RequireSavable();
    } else if (accepts([&] { return engine->OpenParameterFile(file, true); }) ||
               accepts([&] { return engine->OpenPaletteFile(file); })) {
        engine.Examine();
    }
    return 0;
}
