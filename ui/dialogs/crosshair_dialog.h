#pragma once

class QDialog;
class QWidget;

// Makes the magnifier, which shows the screen around the pointer eight times enlarged. The parent owns it. It has its
// size but is still hidden, for the caller to place; showing it does not activate it.
QDialog* CrosshairDlgProc(QWidget* parent);
