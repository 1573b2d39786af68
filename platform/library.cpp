#include "platform/library.h"

#include <dlfcn.h>

#include <algorithm>
#include <vector>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// The folders in which the system's loader looks for a bare name, its cache aside.
std::vector<fs::path> LoaderFolders() {
    void* const program = dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size;
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) return {};

    std::vector<Dl_serinfo> list(size.dls_size / sizeof(Dl_serinfo) + 1, size);
    if (dlinfo(program, RTLD_DI_SERINFO, list.data()) != 0) return {};

    std::vector<fs::path> folders;
    const Dl_serpath* const entries = list.front().dls_serpath;
    for (unsigned i = 0; i < size.dls_cnt; ++i) folders.emplace_back(entries[i].dls_name);
    return folders;
}

}  // namespace

std::optional<Library> Library::Open(const fs::path& pathOrName) {
    void* const handle = dlopen(pathOrName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::nullopt;
    return Library(handle);
}

std::optional<Library> Library::Load(const fs::path& file) {
    return Open("." / file);  // with a folder in it, a name is not searched for
}

std::optional<Library> Library::Find(const fs::path& fileName) {
    std::vector<fs::path> folders = LoaderFolders();
    // An empty entry of LD_LIBRARY_PATH, which scripts often leave, sends the loader to the working directory.
    const bool loaderIsSafe = std::all_of(folders.begin(), folders.end(), std::mem_fn(&fs::path::is_absolute));

    folders.insert(folders.begin(), ProgramPath().parent_path());
    for (const fs::path& folder : folders) {
        if (!folder.is_absolute()) continue;
        if (const auto library = Load(folder / fileName)) return library;
    }
    return loaderIsSafe ? Open(fileName) : std::nullopt;
}

void* Library::Address(const char* name) const {
    return dlsym(m_handle, name);
}
