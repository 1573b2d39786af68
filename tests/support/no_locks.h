#pragma once

#include <filesystem>

// While it lives, the files in the folder can't be locked, as on a file system that offers no locks: every lock of one
// fails with the error. Linked into a test program, the system's lock calls of the whole process go through here.
// Preloaded into the built program, the folder named by NO_LOCKS_IN is such a folder for its whole run.
class NoLocksIn {
public:
    NoLocksIn(const std::filesystem::path& folder, int error);
    NoLocksIn(const NoLocksIn&) = delete;
    NoLocksIn& operator=(const NoLocksIn&) = delete;
    ~NoLocksIn();
};
