#pragma once

#include <QKeyCombination>

// Whether the key means something in the main window: those keys belong to it wherever its focus is.
bool IsWindowKey(QKeyCombination key);

// A key has gone down in the main window. False if it means nothing there.
bool OnKeyDown(QKeyCombination key);

// A key that a modeless dialog has no use for: those that the menu names work there too.
bool OnDialogKeyDown(QKeyCombination key);
