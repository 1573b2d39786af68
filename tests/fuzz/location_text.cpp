// The input is a text on the clipboard.

#include "ui/location_text.h"

#include "tests/fuzz/engine_trial.h"
#include "tests/fuzz/fuzz_target.h"

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = AsText(data, size);
    const auto corners = IsLocationText(text) ? ReadLocationText(text) : std::nullopt;
    if (!corners) return 0;

    EngineTrial engine;
    FixedFloat::SetPrecision(0);
    // The window has stopped its render by now, so it is too late to refuse.
    Require(
        engine->SetPositionCorners(FixedFloat(corners->rStart), FixedFloat(corners->rStop), FixedFloat(corners->iStart),
                                   FixedFloat(corners->iStop), EngineTrial::WIDTH, EngineTrial::HEIGHT),
        "the engine takes the corners that were read");
    Require(ReadLocationText(engine->GetInfoText()).has_value(), "the text of a view can be pasted back");
    engine.Render();
    engine.Examine();
    engine.RequireSavable();
    return 0;
}
