#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QWidget;
struct LoadedPicture;

struct FileFilter {
    std::string_view description;
    std::string_view pattern;  // several are separated by blanks
};

constexpr FileFilter PARAMETER_FILTER[] = {{"Orvenzo", "*.zvr"}};
constexpr FileFilter MAP_FILTER[] = {{"Orvenzo", "*.zvb"}};
constexpr FileFilter JPEG_FILTER[] = {{"Jpeg", "*.jpg"}};
constexpr FileFilter IMAGE_FILTER[] = {{"Image", "*.bmp *.jp*g *.gif"}};

enum class FileAccess { Open, Save };

// The file that the user chose, or nothing. The first filter is preselected. A name to save under that has no dot gains
// the selected filter's extension, and the user has agreed to replace it if it exists. Without an initial name it opens
// in the folder of the file chosen last.
std::optional<std::filesystem::path> FileNameDialog(QWidget* parent, FileAccess access, std::string_view title,
                                                    std::span<const FileFilter> filters,
                                                    const std::filesystem::path& initial = {});

// The folder that the user chose or typed, or nothing. Without a start it opens at the folder chosen last.
std::optional<std::filesystem::path> BrowseForFolder(QWidget* parent, const std::filesystem::path& start = {});

// Why a picture can't be used: `otherwise`, unless it is one that doesn't fit in the memory or a JPEG of endless scans.
std::string PictureRefusal(const LoadedPicture& picture, std::string_view otherwise);
