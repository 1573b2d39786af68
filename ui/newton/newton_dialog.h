#pragma once

#include <QPoint>

class QDialog;
class QWidget;

// Newton-Raphson zooming: while its dialog is open, a left click searches for the nearest minibrot and goes there.

// Null while the mode is off.
extern QDialog* g_newtonDialog;

// A search that runs is stopped, and the mode goes off as soon as it has ended. Nothing waits for that.
void ToggleNewtonMode();

// Posts WM_NEWTON_START for a client point.
void PostNewtonStart(QPoint point);

// Creates the modeless dialog. Destroying it ends its search.
QDialog* NewtonDlgProc(QWidget* parent);
