#pragma once

#include <filesystem>
#include <optional>

#include "platform/folder_lock.h"

// The storing of a zoom-out sequence: every finished render becomes a frame and starts the next.

// The number of the frame being rendered; 0 while no sequence is stored.
extern int g_sequenceFrame;

// Keeps other programs out of a folder that a sequence is to be stored in, before anything there is read. Nothing,
// after telling the user, when another one stores a sequence there or the lock's name is taken by something else. On a
// file system without locks, the user chooses whether to go on unprotected. This program's own sequence there ends.
std::optional<FolderLock> ClaimSequenceFolder(const std::filesystem::path& folder);

// Makes the render that has just been started the frame of that number. The present zoom size holds to the end, and
// the folder is kept until then.
void BeginSequence(const std::filesystem::path& folder, FolderLock lock, int frameNumber, bool withJpegs);
// The folder stays as it is, ready to be resumed, and open to others.
void EndSequence();

// For a running sequence:

// On a tick of the progress timer: now and then saves the recovery map.
void OnSequenceTimer();
// After the last glitch pass of a render. True if the next frame is being rendered; otherwise the sequence has ended.
bool OnSequenceRenderDone(bool finished);

// From the stored frame in the engine to the one further out.
void RenderNextFrame(double zoomSize);
