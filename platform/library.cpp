#include "platform/library.h"

#include <dlfcn.h>
#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/child_trial.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// Loading and trying a library take a few milliseconds. One that takes this long has hung, and counts as missing.
constexpr std::chrono::seconds TRIAL_LIMIT{5};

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

// Reads `count` items at that offset of the file, or tells that the file doesn't hold them all.
template <class Item>
bool ReadItems(int file, std::uint64_t size, std::uint64_t offset, std::uint64_t count, std::vector<Item>& items) {
    if (offset > size || count > (size - offset) / sizeof(Item)) return false;
    items.resize(count);
    const auto bytes = static_cast<ssize_t>(count * sizeof(Item));
    return pread(file, items.data(), static_cast<std::size_t>(bytes), static_cast<off_t>(offset)) == bytes;
}

// Whether the file is a shared object for this processor that holds everything its headers describe. The loader maps
// the segments of a library that is cut short as they are described, and touching their missing pages ends the
// process with SIGBUS, so such a file is refused before the loader sees it.
bool IsWholeSharedObject(const fs::path& path) {
    const std::optional<RegularFile> opened = RegularFile::Open(path);
    if (!opened) return false;
    const int file = opened->Descriptor();
    const std::uint64_t size = opened->Size();

    std::vector<Elf64_Ehdr> header;
    if (!ReadItems(file, size, 0, 1, header)) return false;
    const Elf64_Ehdr& elf = header.front();
    const unsigned char* const ident = elf.e_ident;
    if (ident[EI_MAG0] != ELFMAG0 || ident[EI_MAG1] != ELFMAG1 || ident[EI_MAG2] != ELFMAG2 ||
        ident[EI_MAG3] != ELFMAG3 || ident[EI_CLASS] != ELFCLASS64 || ident[EI_DATA] != ELFDATA2LSB ||
        elf.e_machine != EM_X86_64 || elf.e_type != ET_DYN || elf.e_phentsize != sizeof(Elf64_Phdr)) {
        return false;
    }

    std::vector<Elf64_Phdr> segments;
    if (!ReadItems(file, size, elf.e_phoff, elf.e_phnum, segments)) return false;
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset)) {
            return false;
        }
    }

    // Sections are not loaded, but they come last: a file cut anywhere loses its table of them.
    if (elf.e_shoff == 0) return true;
    std::vector<Elf64_Shdr> sections;
    if (elf.e_shentsize != sizeof(Elf64_Shdr) || !ReadItems(file, size, elf.e_shoff, 1, sections)) return false;
    const std::uint64_t sectionCount = elf.e_shnum != 0 ? elf.e_shnum : sections.front().sh_size;
    return ReadItems(file, size, elf.e_shoff, sectionCount, sections);
}

}  // namespace

std::optional<Library> Library::Open(const fs::path& pathOrName) {
    void* const handle = dlopen(pathOrName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::nullopt;
    return Library(handle);
}

std::optional<Library> Library::OpenTried(const fs::path& pathOrName, Trial trial) {
    const auto works = [&] {
        const std::optional<Library> library = Open(pathOrName);
        return library && trial(*library);
    };
    return PassesInChild(works, TRIAL_LIMIT) ? Open(pathOrName) : std::nullopt;
}

std::optional<Library> Library::Load(const fs::path& file, Trial trial) {
    const fs::path path = "." / file;  // with a folder in it, a name is not searched for
    if (!IsWholeSharedObject(path)) return std::nullopt;
    return OpenTried(path, trial);
}

std::optional<Library> Library::Find(const fs::path& fileName, Trial trial) {
    std::vector<fs::path> folders = LoaderFolders();
    // An empty entry of LD_LIBRARY_PATH, which scripts often leave, sends the loader to the working directory.
    const bool loaderIsSafe = std::all_of(folders.begin(), folders.end(), std::mem_fn(&fs::path::is_absolute));

    folders.insert(folders.begin(), ProgramPath().parent_path());
    bool refused = false;
    for (const fs::path& folder : folders) {
        if (!folder.is_absolute()) continue;
        if (const auto library = Load(folder / fileName, trial)) return library;
        std::error_code ignored;
        refused |= fs::exists(folder / fileName, ignored);
    }
    // Searching by name, the loader would map a file that was refused here. Its cache may still name a folder of its
    // own.
    return loaderIsSafe && !refused ? OpenTried(fileName, trial) : std::nullopt;
}

void* Library::Address(const char* name) const {
    return dlsym(m_handle, name);
}
