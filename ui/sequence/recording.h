#pragma once

#include <filesystem>

// The storing of a zoom-out sequence: every finished render becomes a frame and starts the next.

// The number of the frame being rendered; 0 while no sequence is stored.
extern int g_sequenceFrame;

// Makes the render that has just been started the frame of that number. The present zoom size holds to the end.
void BeginSequence(const std::filesystem::path& folder, int frameNumber, bool withJpegs);
// The folder stays as it is, ready to be resumed.
void EndSequence();

// For a running sequence:

// On a tick of the progress timer: now and then saves the recovery map.
void OnSequenceTimer();
// After the last glitch pass of a render. True if the next frame is being rendered; otherwise the sequence has ended.
bool OnSequenceRenderDone(bool finished);

// From the stored frame in the engine to the one further out.
void RenderNextFrame(double zoomSize);
