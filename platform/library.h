#pragma once

#include <filesystem>
#include <optional>

// A shared library loaded while the program runs. It stays loaded until the process ends.
class Library {
public:
    // Tells whether a library that has just been loaded works. It runs in a child process first, and only a library
    // that passed there is loaded into this one: a damaged file can crash or hang the loader, the library's own
    // start-up or any of its functions.
    using Trial = bool (*)(const Library&);

    static std::optional<Library> Load(const std::filesystem::path& file, Trial trial);

    // The library of that file name beside the program, or else on the system's library path. The working directory is
    // never searched: it may be a folder of downloaded locations.
    static std::optional<Library> Find(const std::filesystem::path& fileName, Trial trial);

    // Points `function` to the export of that name, or to null. Tells whether there is one.
    template <class Function>
    bool Bind(Function*& function, const char* name) const {
        function = reinterpret_cast<Function*>(Address(name));
        return function != nullptr;
    }

private:
    explicit Library(void* handle) : m_handle(handle) {}
    static std::optional<Library> Open(const std::filesystem::path& pathOrName);
    static std::optional<Library> OpenTried(const std::filesystem::path& pathOrName, Trial trial);
    void* Address(const char* name) const;

    void* m_handle;
};
