#pragma once

#include <QPoint>
#include <QSize>
#include <chrono>

// Starting, following and stopping renders on the user's behalf.

// Whether zooming raises the maximum iteration count by itself.
extern bool g_autoIterations;

// Renders the current view at this size, or at the image's own.
void Render(QSize size);
void Render();

// Resets the interaction and renders the view anew, at least as large as the image area (F5).
void Refresh();

// Centres the view on an image pixel, magnifies it by the factor and renders it at the same size.
void ZoomView(QPoint pixel, double factor, bool reuse = false);

// The three above do this themselves: ends the sequence whose render is replaced, restarts the render clock, arms the
// progress timer and lets automatic glitch solving start afresh.
void WatchNewRender();

void RestartRenderClock();
std::chrono::milliseconds RenderClock();

// IDT_PROGRESS, which the end of a render kills.
void ArmProgressTimer(std::chrono::milliseconds period = std::chrono::milliseconds(500));
void KillProgressTimer();
bool IsProgressTimer(int qtTimerId);

// Stops the render and the zoom animation. The render's end is still handled, and counts as a stop even if it had just
// finished, so no further glitch pass follows.
void StopRendering();
// True for a WM_RENDER_DONE that was posted before StopRendering returned.
bool IsStopPending();

// Ends whatever would go on to further views by itself.
void EndAutomaticZooming();
// That, and StopRendering.
void ResetInteraction();

// Makes room above the image's smallest iteration count, taken `factor` times.
void RaiseIterations(double factor);
