#pragma once

#include <optional>

#include "platform/window.h"

// Set until the end of the first render has been handled.
extern bool g_firstRender;

// Follows a render on a tick of the progress timer (no message), and decides what comes next on its WM_RENDER_DONE.
void OnTimerOrRenderDone(const std::optional<Message>& renderDone);
// The same; an exception only cuts the call short.
void OnTimerOrRenderDoneGuarded(const std::optional<Message>& renderDone);

// Has the main window treat the image as just rendered, for maps that came from a file.
void PostRenderDone();
