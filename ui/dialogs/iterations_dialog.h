#pragma once

#include <optional>

class QWidget;

// Edits the render settings that are not colours. OK stops the render quietly and hands them to the engine, all but the
// maximum number of iterations: that is the result, for the caller to render with. Nothing after Cancel.
std::optional<int> IterationsDlgProc(QWidget* parent);
