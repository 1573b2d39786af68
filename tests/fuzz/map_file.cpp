// The input is a map file. Its length also chooses how it is opened and coloured.

#include "tests/fuzz/engine_trial.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void ChooseColoring(const EngineTrial& engine, std::size_t choice) {
    constexpr std::size_t METHODS = static_cast<std::size_t>(ColorMethod::Distance) + 1;
    engine->SetColorMethod(static_cast<ColorMethod>(choice % METHODS));
    const std::size_t switches = choice / METHODS;
    engine->SetSlopes({.on = (switches & 1) != 0});
    engine->SetTexture({.on = (switches & 2) != 0, .file = {}});
    engine->SetMultiColor({.on = (switches & 4) != 0, .blendMC = true});
    engine->SetMirror((switches & 8) != 0);
    engine->AddMultiColorEntry({.period = 7});
}

}  // namespace

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EngineTrial engine;
    const std::string before = engine.State();
    const bool pasteOld = size % 5 == 0;
    if (!engine->OpenMapFile(ScratchFile(AsText(data, size)), pasteOld, 0.75)) {
        Require(engine.State() == before, "a refused map changes nothing");
        return 0;
    }

    ChooseColoring(engine, size);
    engine.Examine();
    engine.Examine();  // the search for a second reference takes another way
    engine->DrawIterationMap();
    engine->DrawFractionMap();
    Require(engine->SaveMapFile(ScratchPath()) && engine->OpenMapFile(ScratchPath()), "a saved map opens");
    return 0;
}
