#pragma once

class QWidget;

// Edits the render settings that are not colours. OK stops the render quietly and hands them to the engine, all but the
// maximum number of iterations: that is the result, for the caller to render with. 0 after Cancel.
int IterationsDlgProc(QWidget* parent);
