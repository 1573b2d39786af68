#pragma once

class QWidget;

enum class SizeMode { Jpeg, Image, Ratio, Window, ArbitraryWindow };

// The caller sets these before it opens the dialog and reads them after OK.
extern int g_sizeDlgWidth;
extern int g_sizeDlgHeight;
extern int g_sizeDlgQuality;

// True after OK. The dialog accepts no size of 0 and none that is too large for this machine. A ratio left as it was
// counts as Cancel, since the whole numbers shown may only come near it.
bool SizeDlgProc(QWidget* parent, SizeMode mode);
