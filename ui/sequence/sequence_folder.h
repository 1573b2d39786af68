#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The files of a zoom-out sequence; see docs/file-formats.md.

constexpr int FRAME_JPEG_QUALITY = 99;

struct FrameFile {
    int number = 0;
    std::string zoomText;  // the short one
    std::filesystem::path path;

    // A frame's map.
    static FrameFile In(const std::filesystem::path& folder, int number, const std::string& zoomText);

    std::filesystem::path JpegPath() const;
    // The zoom has fallen below 0.1.
    bool EndsSequence() const;
};

// The folder's maps or pictures that are named like frames, from the highest number down to the deepest frame.
std::vector<FrameFile> ListFrames(const std::filesystem::path& folder, std::string_view extension = ".zvb");

int FirstFreeFrameNumber(const std::filesystem::path& folder);

std::filesystem::path RecoveryMapPath(const std::filesystem::path& folder);

// Wildcards count in the last part of the path only: a folder may be called anything.
bool FileExists(const std::filesystem::path& pattern);
