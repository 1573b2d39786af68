#pragma once

// The on/off commands that belong to no other topic.

// Takes "ShowGlitches", "AnimateZoom" and "ArbitrarySize" from the settings file.
void ReadSwitches();

void ToggleShowGlitches();
void ToggleAnimateZoom();
void ToggleArbitrarySize();

// The two "always" switches make shallow views use the storage of deep ones. At most one of them is on.
bool UsesLongDoubleAlways();
bool UsesFloatExpAlways();
void ToggleLongDoubleAlways();
void ToggleFloatExpAlways();
