#pragma once

#include <filesystem>

// The current parameter file; empty while there is none.
extern std::filesystem::path g_fileName;

void OpenLocation();
void SaveLocation();
void SaveLocationAs();
void SaveMap();

void SaveAsJpeg();
// Set while a JPEG larger than the image is being rendered; SavePendingJpeg then saves it.
extern bool g_pendingJpeg;
void SavePendingJpeg();
