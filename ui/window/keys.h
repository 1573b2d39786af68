#pragma once

#include <QKeyCombination>

// A key has gone down in the main window. False if it means nothing there.
bool OnKeyDown(QKeyCombination key);

// A key that a modeless dialog has no use for: those that the menu names work there too.
bool OnDialogKeyDown(QKeyCombination key);
