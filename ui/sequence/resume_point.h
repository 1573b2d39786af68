#pragma once

#include <filesystem>
#include <string>
#include <variant>

// Where an interrupted sequence goes on.
struct ResumePoint {
    int frameNumber = 1;
    int zoomSize = 2;
    bool fromRecoveryMap = false;  // the engine then holds that frame in part; otherwise the one before it
};

// The parameter file has just been opened. Puts the newest map of its folder into the engine, at its location; or tells
// the user why the sequence can't be resumed.
std::variant<ResumePoint, std::string> OpenResumePoint(const std::filesystem::path& parameterFile);

// A frame whose map was never stored may have left its picture. Its zoom may be cut to another name the second time.
void RemoveStrayJpegs(const std::filesystem::path& folder, int frameNumber);
