#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace fs = std::filesystem;

namespace {

enum class Hold { Taken, Held, Impossible };

// A lock of the open file rather than of the process: a second open file conflicts with it even in this program, and
// closing another descriptor of the file doesn't drop it.
Hold LockWhole(int descriptor) {
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(descriptor, F_OFD_SETLK, &whole) == 0) return Hold::Taken;
    return errno == EAGAIN || errno == EACCES ? Hold::Held : Hold::Impossible;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name still leads to the locked file. A holder removes it before it lets go, so whoever opened it
// before that and then got the lock has an orphan, and has to open the name anew.
bool IsNamed(int descriptor, const fs::path& file) {
    struct stat opened = {};
    struct stat named = {};
    return fstat(descriptor, &opened) == 0 && lstat(file.c_str(), &named) == 0 && SameFile(opened, named);
}

}  // namespace

std::optional<FolderLock> FolderLock::Take(const fs::path& folder) {
    const fs::path file = folder / FILE_NAME;
    for (;;) {
        const int descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor < 0) return FolderLock();
        const Hold hold = LockWhole(descriptor);
        if (hold == Hold::Taken && IsNamed(descriptor, file)) return FolderLock(descriptor, file);
        close(descriptor);
        if (hold == Hold::Held) return std::nullopt;
        if (hold == Hold::Impossible) return FolderLock();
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
    if (IsNamed(m_descriptor, m_file)) unlink(m_file.c_str());
    close(std::exchange(m_descriptor, -1));
}
