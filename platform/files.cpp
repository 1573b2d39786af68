#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <utility>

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

// A save that was killed leaves its pending file behind. Only the system's word that its process is gone lets one go:
// a running process, even another user's or one that took over a reused number, keeps it.
void RemoveLeftovers(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::optional<pid_t> owner = PendingFileOwner(entry->path().filename().native());
        if (std::error_code ignored; !owner || !entry->is_regular_file(ignored)) continue;
        if (kill(*owner, 0) != 0 && errno == ESRCH) unlink(entry->path().c_str());
    }
}

// A new file that disappears again unless it is committed.
class PendingFile {
public:
    explicit PendingFile(const fs::path& folder) {
        static std::atomic<unsigned> counter;
        do {
            m_path = folder / (std::string(PENDING_PREFIX) + std::to_string(getpid()) + "-" +
                               std::to_string(counter++) + std::string(PENDING_SUFFIX));
            m_stream = std::fopen(m_path.c_str(), "wbxe");
        } while (!m_stream && errno == EEXIST);
        if (!m_stream) m_path.clear();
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

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    const std::optional<RegularFile> file = RegularFile::Open(path);
    if (!file) return std::nullopt;

    // A file may still grow while it is read, and some tell no size.
    std::string content(file->Size() + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == content.size()) content.resize(2 * size);
        const ssize_t count = read(file->Descriptor(), content.data() + size, content.size() - size);
        if (count == 0) break;
        if (count < 0 && errno != EINTR) return std::nullopt;
        if (count > 0) size += static_cast<std::size_t>(count);
    }
    content.resize(size);
    return content;
}

bool SaveFile(const fs::path& path, const std::function<bool(std::FILE*)>& write) {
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
