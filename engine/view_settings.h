#pragma once

// Settings that live beside the engine. They belong to the interface thread; a render takes a copy when it starts.

// The zoom exponent from which orbits and deltas no longer fit doubles, and the last one that fits the 80-bit type.
extern int g_longDoubleThreshold;
extern int g_floatExpThreshold;
constexpr int DEFAULT_FLOATEXP_THRESHOLD = 4900;
// The two "always" switches set g_longDoubleThreshold below this; it then no longer follows the formula.
constexpr int FORCED_THRESHOLD_LIMIT = 100;
int DefaultLongDoubleThreshold(int fractalType, int power);

// Below this zoom exponent the reference point is the origin.
constexpr int g_minReferenceExponent = 3;

extern double g_rotate;  // radians

extern double g_realWeight;
extern double g_imagWeight;
extern double g_factorAR;
extern double g_factorAI;
extern double g_seedR;
extern double g_seedI;

// Stored colours and angles depend on exactly these eight decimals.
constexpr double g_pi = 3.14159265;
