#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "platform/files.h"

// Names, kinds, link targets, inodes, times and the bytes of everything below the folder: a file saved anew is another
// file, even with the same bytes. A link is never followed.
inline std::string Listing(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::ostringstream listing;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat named {};
        lstat(entry.path().c_str(), &named);
        listing << entry.path().lexically_relative(folder).string() << ' ' << named.st_mode << ' ' << named.st_ino
                << ' ' << named.st_mtim.tv_sec << '.' << named.st_mtim.tv_nsec;
        if (entry.is_symlink()) listing << " -> " << fs::read_symlink(entry.path()).string();
        if (entry.symlink_status().type() == fs::file_type::regular) {
            listing << " bytes " << std::hash<std::string>()(ReadWholeFile(entry.path()).value());
        }
        listing << '\n';
    }
    return listing.str();
}
