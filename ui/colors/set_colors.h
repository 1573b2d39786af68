#pragma once

#include <QDialog>
#include <QPointer>

// The modeless Set Colors dialog; null until it is first shown. WM_COLORS_REFRESH fills it from the engine again.
extern QPointer<QDialog> g_colorsDialog;

// Shows it, making it first if need be. The parent owns it.
void ColorsDlgProc(QWidget* parent);
