#pragma once

// Find Minibrot zooms towards the centre of the pattern, one click for each finished render.

extern bool g_findMinibrot;
// Non-zero in non-exact mode, where the clicks go to random pixels.
extern int g_nonExactStep;

void StartFindMinibrot();
void ContinueFindMinibrot();
void ToggleNonExactFindMinibrot();
