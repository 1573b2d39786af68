#pragma once

#include <filesystem>
#include <utility>

// Keeps a folder for one writer: another program, or another holder in this one, can't take it meanwhile. The system
// lets go of it when the program dies, so a killed program keeps nobody out. The lock is an empty file in the folder,
// which goes when the lock is released and which a kill leaves behind for the next holder to take over.
class FolderLock {
public:
    static constexpr char FILE_NAME[] = ".zuvrak.lock";

    enum class Outcome {
        Taken,
        // The folder can't be written to, so it can't be held either; the writes that follow fail as they would have.
        Unwritable,
        Held,  // by another holder
        // The lock's name is taken by something else, which is left as it is: a link is never followed.
        Folder,
        Link,
        OtherKind,  // a pipe, a socket or a device
        // The lock file is there but can't be opened, or can't be made for another reason than that the folder can't
        // be written to; `error` tells what the system answered.
        Unopenable,
        // The file system offers no locks; `error` tells what it answered.
        NoLocks,
    };
    struct Attempt;

    // Never holds nothing without saying why.
    static Attempt Take(const std::filesystem::path& folder);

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

struct FolderLock::Attempt {
    Attempt(Outcome why, int systemError = 0) : outcome(why), error(systemError) {}
    Attempt(FolderLock taken) : outcome(Outcome::Taken), lock(std::move(taken)) {}

    Outcome outcome;
    FolderLock lock;  // holds when the outcome is Taken
    int error = 0;

    // The folder is held, or its writes fail anyway.
    bool MayGoAhead() const { return outcome == Outcome::Taken || outcome == Outcome::Unwritable; }
};
