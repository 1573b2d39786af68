#include "platform/folder_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files.h"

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

}  // namespace

std::optional<FolderLock> FolderLock::Take(const fs::path& folder) {
    const fs::path file = folder / FILE_NAME;
    for (;;) {
        const int descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor < 0) return FolderLock();
        const Hold hold = LockWhole(descriptor);
        // A holder removes the name before it lets go, so whoever opened the file before that and then got the lock
        // holds an orphan, and has to open the name anew.
        if (hold == Hold::Taken && NameLeadsTo(file, descriptor)) return FolderLock(descriptor, file);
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
    if (NameLeadsTo(m_file, m_descriptor)) unlink(m_file.c_str());
    close(std::exchange(m_descriptor, -1));
}
