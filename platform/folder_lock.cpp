#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

using Outcome = FolderLock::Outcome;

// A lock of the open file rather than of the process: a second open file conflicts with it even in this program, and
// closing another descriptor of the file doesn't drop it. The system's error, or 0.
int LockWhole(int descriptor) {
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return fcntl(descriptor, F_OFD_SETLK, &whole) == 0 ? 0 : errno;
}

std::optional<Outcome> KindInTheWay(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISDIR(mode)) return Outcome::Folder;
    if (S_ISLNK(mode)) return Outcome::Link;
    return Outcome::OtherKind;
}

// What the name leads to when it isn't a regular file, looked at without following a link.
std::optional<Outcome> KindInTheWay(const fs::path& file) {
    struct stat named {};
    if (lstat(file.c_str(), &named) != 0) return std::nullopt;
    return KindInTheWay(named.st_mode);
}

struct OpenedFile {
    int descriptor = -1;
    bool made = false;      // by this attempt
    bool vanished = false;  // between seeing the name and opening it: its holder has just let go of it
    std::optional<Outcome> refused = std::nullopt;
    int error = 0;  // why the file could not be made or opened
};

OpenedFile Opened(int descriptor, bool made) {
    return {descriptor, made, false, std::nullopt, 0};
}

OpenedFile Refused(Outcome why, int error = 0) {
    return {-1, false, false, why, error};
}

// Whether every write into the folder would meet the same failure as making or opening the lock file there: then the
// writes that follow fail and say so themselves. A lock file that can't be opened in a folder that can be written to
// is another program's, and nothing would keep that one out.
bool WritesFailAlike(const fs::path& folder, int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EROFS:
        case ENOSPC:
        case EDQUOT: return true;
        case EACCES:
        case EPERM: return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0;
        default: return false;
    }
}

OpenedFile Failed(const fs::path& folder, int error) {
    return Refused(WritesFailAlike(folder, error) ? Outcome::Unwritable : Outcome::Unopenable, error);
}

// The file is made anew where there is none, so that only what this program made is ever removed unlocked. An
// existing name is looked at before it is opened, for opening a device may do something, and again once it is open.
OpenedFile OpenLockFile(const fs::path& folder, const fs::path& file) {
    const int fresh = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fresh >= 0) return Opened(fresh, true);
    if (errno != EEXIST) return Failed(folder, errno);
    if (const auto kind = KindInTheWay(file)) return Refused(*kind);
    const int existing = open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (existing < 0) {
        const int error = errno;
        if (error == ENOENT) return {-1, false, true, std::nullopt, 0};
        // Replaced meanwhile by a folder or a link, the open refuses it.
        if (const auto kind = KindInTheWay(file)) return Refused(*kind);
        return Failed(folder, error);
    }
    struct stat opened {};
    if (fstat(existing, &opened) == 0) {
        if (const auto kind = KindInTheWay(opened.st_mode)) {
            close(existing);
            return Refused(*kind);
        }
    }
    return Opened(existing, false);
}

}  // namespace

FolderLock::Attempt FolderLock::Take(const fs::path& folder) {
    const fs::path file = folder / FILE_NAME;
    for (;;) {
        const auto [descriptor, made, vanished, refused, openError] = OpenLockFile(folder, file);
        if (vanished) continue;
        if (refused) return {*refused, openError};
        const int error = LockWhole(descriptor);
        // A holder removes the name before it lets go, so whoever opened the file before that and then got the lock
        // holds an orphan, and has to open the name anew.
        if (error == 0 && NameLeadsTo(file, descriptor)) return FolderLock(descriptor, file);
        const bool held = error == EAGAIN || error == EACCES;
        // Without locks nobody can hold it, and the file that was made for it would only be left behind.
        if (error != 0 && !held && made && NameLeadsTo(file, descriptor)) unlink(file.c_str());
        close(descriptor);
        if (held) return Outcome::Held;
        if (error != 0) return {Outcome::NoLocks, error};
    }
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_file(std::move(other.m_file)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_file = std::move(other.m_file);
    }
    return *this;
}

FolderLock::~FolderLock() {
    Release();
}

// The name goes while the file is still locked, so that nobody takes a file that is about to be orphaned.
void FolderLock::Release() {
    if (!Holds()) return;
    if (NameLeadsTo(m_file, m_descriptor)) unlink(m_file.c_str());
    close(std::exchange(m_descriptor, -1));
}
