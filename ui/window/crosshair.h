#pragma once

// The magnifier's place: to the left of the main window, or in a corner of the picture where the screen has no room.

void ShowCrosshair();

// After a resize, which may have brought the main window under it or made room beside it again.
void KeepCrosshairAside();
