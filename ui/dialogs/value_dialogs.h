#pragma once

#include <optional>
#include <string_view>

class QWidget;

// The dialogs that ask for one number.

// The zoom size typed, or nothing after Cancel. What is no finite number above 0 gives 2.
std::optional<double> ZoomSizeDlgProc(QWidget* parent);

// The exponent typed, or 0 after Cancel. A prompt replaces the caption and the label.
int StopExponentDlgProc(QWidget* parent, std::string_view prompt = {});
