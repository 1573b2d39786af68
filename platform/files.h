#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The whole content of a regular file, or nothing when it can't be read or isn't one (a FIFO, a device, a folder).
// Never waits for a writer.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Saves a file completely or not at all. `write` fills a temporary file beside it and tells whether that went well;
// only when everything is on the disk does the new file take the name. Otherwise an earlier file stays as it was.
// The temporary files that killed saves left in that folder go, once their processes have ended.
[[nodiscard]] bool SaveFile(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& write);
[[nodiscard]] bool SaveFile(const std::filesystem::path& path, std::string_view content);

// The running program's own file.
std::filesystem::path ProgramPath();
