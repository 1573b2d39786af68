#pragma once

// 0 while automatic solving is off; otherwise 1 + the references added to the current view so far.
extern int g_autoSolveGlitches;
extern bool g_nearPixels;
extern bool g_reuseReference;

// Automatic solving and a reused reference exclude each other.
void ToggleAutoSolveGlitches();
void ToggleReuseReference();

// After a finished render: starts another pass from a reference in the largest glitch, if there is one to solve.
bool SolveNextGlitch();

// The passes over one view form a series. Its end resets the count; a new view also forgets the last reference.
void EndGlitchSeries();
void StartGlitchSeries();
