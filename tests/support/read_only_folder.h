#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

// From now on the calling thread is held to the permissions of files, even when it runs as root.
inline void GiveUpPrivileges() {
    __user_cap_header_struct thisThread{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capset, &thisThread, none) != 0) throw std::system_error(errno, std::generic_category(), "capset");
}

// While it lives, no file can be made or replaced in the folder. Root would be let in all the same, so the calling
// thread gives up its privileges, for good.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {
        GiveUpPrivileges();
        permissions(m_folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    ~ReadOnlyFolder() {
        std::error_code ignored;
        permissions(m_folder, std::filesystem::perms::owner_all, ignored);
    }

private:
    std::filesystem::path m_folder;
};
