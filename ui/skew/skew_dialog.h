#pragma once

#include "ui/skew/skew.h"

class QWidget;

// The skew that the Skew location dialog starts from, and keeps up to date while it is open.
extern double g_skewStretchPercent;
extern double g_skewDegrees;
Skew ChosenSkew();

// True after OK; the caller applies the values.
bool SkewDlgProc(QWidget* mainWindow);
