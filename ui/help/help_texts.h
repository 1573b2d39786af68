#pragma once

#include <string>

// Control ids repeat from dialog to dialog; the tag tells whose they are.
enum class DialogTag { SetColors, Iterations, Location, SkewLocation, ExamineSequence };

// What the balloon says about a control. One that has no text gets its id and its tag.
std::string DialogTooltipText(int controlId, DialogTag tag);
