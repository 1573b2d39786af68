#pragma once

// The magnifier's place: to the left of the main window, or in a corner of the picture where the screen has no room.

void ShowCrosshair();

// For a main window that may have grown under it. Otherwise it stays where the user has put it.
void KeepCrosshairAside();
