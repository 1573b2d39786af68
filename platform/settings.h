#pragma once

#include <filesystem>

// The switches that outlive the program: section "SETTINGS" of "zuvrak.ini" in the user's configuration folder.
bool ReadSetting(const char* key, bool fallback);
// A setting that can't be written only lasts for this run.
void WriteSetting(const char* key, bool on);

// Where the user's programs keep what they need for their next start. It is made if it is missing.
std::filesystem::path UserStateFolder();
