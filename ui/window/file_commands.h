#pragma once

#include <filesystem>

// The current parameter file; empty while there is none.
extern std::filesystem::path g_fileName;
// Also shows it in the title.
void SetFileName(const std::filesystem::path& path);

void OpenLocation();
void SaveLocation();
void SaveLocationAs();
void SaveMap();

// Asks for size and quality, starting from the image's size. True leaves them in the size dialog's record.
bool ChooseJpegSize();
void SaveAsJpeg();
// Set while a JPEG larger than the image is being rendered; SavePendingJpeg then saves it.
extern bool g_pendingJpeg;
void SavePendingJpeg();
