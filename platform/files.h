#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A regular file open for reading. Opening never waits for a writer, and refuses what isn't one (a FIFO, a device, a
// folder): what is checked is what was opened.
class RegularFile {
public:
    static std::optional<RegularFile> Open(const std::filesystem::path& path);
    RegularFile(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    RegularFile& operator=(RegularFile&&) = delete;
    ~RegularFile();

    int Descriptor() const { return m_descriptor; }
    std::uint64_t Size() const { return m_size; }  // when it was opened

    // Fills all of `bytes` from where the last read ended, or tells that the file ended or failed first.
    [[nodiscard]] bool Read(std::span<char> bytes);

private:
    RegularFile(int descriptor, std::uint64_t size) : m_descriptor(descriptor), m_size(size) {}

    int m_descriptor;
    std::uint64_t m_size;
};

// Whether the name still leads to the file open as `descriptor`: another program may have removed or replaced it.
bool NameLeadsTo(const std::filesystem::path& path, int descriptor);

// The whole content of a regular file, or nothing when it can't be read, isn't one, is larger than `maxSize` or
// doesn't fit in the memory. Never waits for a writer.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uint64_t maxSize = std::numeric_limits<std::uint64_t>::max());

// Saves a file completely or not at all. `write` fills a temporary file beside it and tells whether that went well;
// only when everything is on the disk does the new file take the name. Otherwise an earlier file stays as it was.
// The temporary files that killed saves left in that folder go, once their processes have ended.
[[nodiscard]] bool SaveFile(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& write);
[[nodiscard]] bool SaveFile(const std::filesystem::path& path, std::string_view content);

// Past the file-size limit (ulimit -f) the system would end the program. Afterwards such a write fails as it does on a
// full disk, and the save says so. Every save calls it; a program calls it at its start for the writes before.
void LetWritesFailPastTheSizeLimit();

// The running program's own file.
std::filesystem::path ProgramPath();
