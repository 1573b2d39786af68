#pragma once

// The menu's commands that change or inspect the view and need no state of their own.

void EditLocation();
void EditIterations();
void ResetLocation();
void ChooseImageSize();
void ChooseRatio();
void ResetRatio();
void ResetRotation();

// ESC: takes back a zoom box or rectangle; without one, stops everything.
void CancelRendering();

// These move the pointer to what they find.
void CenterCursor();
void FindGlitchCenter();
void FindHighestIteration();

// Grey pictures of the maps, until the next recolouring.
void ShowIterations();
void ShowSmoothTransitionColors();
