/*
 * Creates the global engine with its palette ready.
 */
#include "engine/fractal_engine.h"

FractalEngine g_engine;

FractalEngine::FractalEngine() : m_approxRe(m_approxTerms), m_approxIm(m_approxTerms), m_workers(RenderTaskCount()) {
    GenerateColors(m_keyColorCount, m_colorSeed);
    ApplyColors();
}

FractalEngine::~FractalEngine() {
    // Ends the render before the members its threads use are destroyed.
    Stop(true);
}
