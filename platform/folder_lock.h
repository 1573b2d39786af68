#pragma once

#include <filesystem>
#include <optional>
#include <utility>

// Keeps a folder for one writer: another program, or another holder in this one, can't take it meanwhile. The system
// lets go of it when the program dies, so a killed program keeps nobody out. The lock is an empty file in the folder,
// which goes when the lock is released and which a kill leaves behind for the next holder to take over.
class FolderLock {
public:
    static constexpr char FILE_NAME[] = ".zuvrak.lock";

    // Nothing when the folder is held already. A folder that can't be written to can't be held either: the lock then
    // holds nothing, and the writes that follow fail as they would have.
    static std::optional<FolderLock> Take(const std::filesystem::path& folder);

    FolderLock() = default;  // holds nothing
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    bool Holds() const { return m_descriptor >= 0; }

private:
    FolderLock(int descriptor, std::filesystem::path file) : m_descriptor(descriptor), m_file(std::move(file)) {}
    void Release();

    int m_descriptor = -1;
    std::filesystem::path m_file;
};
