#pragma once

#include <string>

#include "ui/help/help_texts.h"

class QWidget;

// An empty text means no balloon.
using TooltipTextSource = std::string (*)(int controlId, DialogTag tag);

// From now on a balloon explains the dialog's control under the pointer. That goes for every widget in it that has a
// controlId, except labels and group boxes. The text source of the latest call serves all dialogs.
void InstallTooltips(QWidget* dialog, DialogTag tag, TooltipTextSource textSource = DialogTooltipText);

// A dialog that is destroyed is removed by itself.
void RemoveTooltips(const QWidget* dialog);
