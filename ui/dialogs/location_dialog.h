#pragma once

class QWidget;

// Shows and sets the centre and the zoom. True when the engine has taken the location; the caller then renders it.
bool LocationDlgProc(QWidget* parent);
