#include "tests/support/no_locks.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

class Refusal {
public:
    // Made at the first lock, which may come before this file's globals are.
    static Refusal& Current() {
        // Never destroyed: the program's locks go on to its very end.
        static Refusal& current = *new Refusal;
        return current;
    }

    void Set(const fs::path& folder, int error) {
        const std::lock_guard lock(m_mutex);
        m_folder = folder.empty() ? std::string() : (fs::canonical(folder) / "").string();
        m_error = error;
    }

    // The error that the descriptor's lock gets, or 0.
    int ErrorOf(int descriptor) {
        const std::lock_guard lock(m_mutex);
        if (m_folder.empty()) return 0;
        std::string path(PATH_MAX, '\0');
        const auto link = "/proc/self/fd/" + std::to_string(descriptor);
        const ssize_t length = readlink(link.c_str(), path.data(), path.size());
        return length > 0 && std::string_view(path.data(), length).starts_with(m_folder) ? m_error : 0;
    }

private:
    Refusal() {
        if (const char* folder = std::getenv("NO_LOCKS_IN")) Set(folder, ENOLCK);
    }

    std::mutex m_mutex;
    std::string m_folder;  // ends with a slash; empty while locks are offered
    int m_error = 0;
};

bool Locks(int command) {
    switch (command) {
        case F_GETLK:
        case F_SETLK:
        case F_SETLKW:
        case F_OFD_GETLK:
        case F_OFD_SETLK:
        case F_OFD_SETLKW: return true;
        default: return false;
    }
}

template <class Function>
Function* Next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

using Control = int(int, int, ...);

// The third argument, whichever it is, goes on as the system's own wrapper takes it.
int ForwardControl(Control* next, int descriptor, int command, void* argument) {
    if (Locks(command)) {
        if (const int error = Refusal::Current().ErrorOf(descriptor)) {
            errno = error;
            return -1;
        }
    }
    return next(descriptor, command, argument);
}

}  // namespace

NoLocksIn::NoLocksIn(const fs::path& folder, int error) {
    Refusal::Current().Set(folder, error);
}

NoLocksIn::~NoLocksIn() {
    Refusal::Current().Set({}, 0);
}

// Seen by the whole program when preloaded, in place of the system's own.
extern "C" [[gnu::visibility("default")]] int fcntl(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    static Control* const next = Next<Control>("fcntl");
    return ForwardControl(next, descriptor, command, argument);
}

extern "C" [[gnu::visibility("default")]] int fcntl64(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    static Control* const next = Next<Control>("fcntl64");
    return ForwardControl(next, descriptor, command, argument);
}

extern "C" [[gnu::visibility("default")]] int flock(int descriptor, int operation) {
    if (const int error = Refusal::Current().ErrorOf(descriptor)) {
        errno = error;
        return -1;
    }
    static auto* const next = Next<int(int, int)>("flock");
    return next(descriptor, operation);
}
