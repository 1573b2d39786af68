#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <mutex>
#include <new>
#include <set>
#include <utility>

#include "platform/memory.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PENDING_PREFIX = ".zuvrak-";
constexpr std::string_view PENDING_SUFFIX = ".tmp";

// The process that began a pending file of that name: ".zuvrak-<pid>-<n>.tmp".
std::optional<pid_t> PendingFileOwner(std::string_view name) {
    if (!name.starts_with(PENDING_PREFIX) || !name.ends_with(PENDING_SUFFIX)) return std::nullopt;
    name = name.substr(PENDING_PREFIX.size(), name.size() - PENDING_PREFIX.size() - PENDING_SUFFIX.size());

    pid_t pid = 0;
    unsigned number = 0;
    const char* const end = name.data() + name.size();
    const auto [dash, pidError] = std::from_chars(name.data(), end, pid);
    if (pidError != std::errc() || pid <= 0 || dash == end || *dash != '-') return std::nullopt;
    const auto [last, numberError] = std::from_chars(dash + 1, end, number);
    if (numberError != std::errc() || last != end) return std::nullopt;
    return pid;
}

// A save that was killed leaves its pending file behind. Its process holds a lock on it while it writes, which the
// system drops when the process ends, wherever it ran: in another container or on another machine that shares the
// folder, its number tells nothing here. A file goes only when nothing holds its lock and no process of its number
// runs here, which also keeps a file that was just made and not yet locked.
void RemoveLeftover(const fs::path& file, pid_t owner) {
    if (kill(owner, 0) == 0 || errno != ESRCH) return;
    const int descriptor = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
        NameLeadsTo(file, descriptor)) {
        unlink(file.c_str());
    }
    close(descriptor);
}

// A folder is looked through once a run: a sequence adds files to its folder with every frame, and reading them all at
// every save would cost more the longer it runs.
void RemoveLeftovers(const fs::path& folder) {
    static std::mutex mutex;
    static std::set<fs::path> cleared;
    {
        const std::lock_guard lock(mutex);
        if (!cleared.insert(folder).second) return;
    }
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::optional<pid_t> owner = PendingFileOwner(entry->path().filename().native());
        if (std::error_code ignored; owner && entry->is_regular_file(ignored)) RemoveLeftover(entry->path(), *owner);
    }
}

// A new file that disappears again unless it is committed. It is locked for as long as it is written.
class PendingFile {
public:
    explicit PendingFile(const fs::path& folder) {
        static std::atomic<unsigned> counter;
        for (;;) {
            m_path = folder / (std::string(PENDING_PREFIX) + std::to_string(getpid()) + "-" +
                               std::to_string(counter++) + std::string(PENDING_SUFFIX));
            m_stream = std::fopen(m_path.c_str(), "wbxe");
            if (!m_stream && errno == EEXIST) continue;
            if (!m_stream) break;
            // Another program may have taken the new file for a leftover before it was locked, and removed it. Where
            // the file system has no locks, the process number alone protects it.
            if (flock(fileno(m_stream), LOCK_EX) != 0 || NameLeadsTo(m_path, fileno(m_stream))) return;
            std::fclose(std::exchange(m_stream, nullptr));
        }
        m_path.clear();
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    ~PendingFile() {
        if (m_stream) std::fclose(m_stream);
        if (!m_path.empty()) unlink(m_path.c_str());
    }

    std::FILE* Stream() const { return m_stream; }

    bool CommitAs(const fs::path& path) {
        if (std::fflush(m_stream) != 0 || std::ferror(m_stream) || fsync(fileno(m_stream)) != 0) return false;
        if (std::fclose(std::exchange(m_stream, nullptr)) != 0) return false;
        if (std::rename(m_path.c_str(), path.c_str()) != 0) return false;
        m_path.clear();
        return true;
    }

private:
    fs::path m_path;
    std::FILE* m_stream = nullptr;
};

}  // namespace

bool NameLeadsTo(const fs::path& path, int descriptor) {
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

std::optional<RegularFile> RegularFile::Open(const fs::path& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return std::nullopt;
    }
    return RegularFile(descriptor, static_cast<std::uint64_t>(status.st_size));
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_size(other.m_size) {}

RegularFile::~RegularFile() {
    if (m_descriptor >= 0) close(m_descriptor);
}

bool RegularFile::Read(std::span<char> bytes) {
    while (!bytes.empty()) {
        const ssize_t count = read(m_descriptor, bytes.data(), bytes.size());
        if (count == 0 || (count < 0 && errno != EINTR)) return false;
        if (count > 0) bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const fs::path& path, std::uint64_t maxSize) try {
    const std::optional<RegularFile> file = RegularFile::Open(path);
    if (!file || file->Size() > maxSize || file->Size() > AvailableMemory()) return std::nullopt;

    // A file may still grow while it is read, and some tell no size.
    std::string content(file->Size() + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == content.size()) {
            if (size > maxSize) return std::nullopt;
            content.resize(2 * size);
        }
        const ssize_t count = read(file->Descriptor(), content.data() + size, content.size() - size);
        if (count == 0) break;
        if (count < 0 && errno != EINTR) return std::nullopt;
        if (count > 0) size += static_cast<std::size_t>(count);
    }
    if (size > maxSize) return std::nullopt;
    content.resize(size);
    return content;
} catch (const std::bad_alloc&) {
    return std::nullopt;
}

void LetWritesFailPastTheSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

bool SaveFile(const fs::path& path, const std::function<bool(std::FILE*)>& write) {
    LetWritesFailPastTheSizeLimit();
    // Saving through a link replaces the file it points to, not the link.
    std::error_code error;
    const fs::path target = fs::weakly_canonical(path, error);
    if (error) return false;

    // A rename asks only the folder's permission, but a write-protected file must stay.
    struct stat earlier {};
    const bool replaces = stat(target.c_str(), &earlier) == 0;
    if (replaces && (!S_ISREG(earlier.st_mode) || access(target.c_str(), W_OK) != 0)) return false;

    RemoveLeftovers(target.parent_path());
    PendingFile file(target.parent_path());
    if (!file.Stream()) return false;
    if (replaces) fchmod(fileno(file.Stream()), earlier.st_mode & ACCESSPERMS);
    return write(file.Stream()) && file.CommitAs(target);
}

bool SaveFile(const fs::path& path, std::string_view content) {
    return SaveFile(path, [content](std::FILE* file) {
        return content.empty() || std::fwrite(content.data(), content.size(), 1, file) == 1;
    });
}

fs::path ProgramPath() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}
