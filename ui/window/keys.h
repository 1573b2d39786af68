#pragma once

#include <QKeyCombination>

// A key has gone down in the main window. False if it means nothing there.
bool OnKeyDown(QKeyCombination key);
