#pragma once

#include <QPoint>

// The click modes: instead of zooming, a left click adds a reference, sets the main one, or erases the zoom box.
extern bool g_addReferenceMode;
extern bool g_setMainReferenceMode;
extern bool g_eraserMode;

// While set, clicks neither zoom nor act in a click mode.
extern bool g_clickGuard;
// Set when the user changes a frame under examination.
extern bool g_frameModified;

void ChooseAddReference();
void ChooseSetMainReference();
void ClearReferenceModes();

bool InClickMode();
// For a click at this client point.
void ActInClickMode(QPoint point);
