#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

bool IsEmpty(const fs::path& folder) {
    return fs::directory_iterator(folder) == fs::directory_iterator();
}

TEST(FolderLock, KeepsEveryOtherHolderOutUntilItIsReleased) {
    const TempFolder folder;
    auto first = FolderLock::Take(folder.Path());
    ASSERT_TRUE(first && first->Holds());
    EXPECT_FALSE(FolderLock::Take(folder.Path())) << "a second holder in the same program";

    // Moved, it is still the one lock.
    FolderLock moved = std::move(*first);
    first.reset();
    EXPECT_FALSE(FolderLock::Take(folder.Path()));
    moved = {};
    EXPECT_TRUE(IsEmpty(folder.Path()));

    auto again = FolderLock::Take(folder.Path());
    EXPECT_TRUE(again && again->Holds());
    again.reset();
    EXPECT_TRUE(IsEmpty(folder.Path()));

    // A folder that can't be locked isn't held by anyone.
    const auto missing = FolderLock::Take(folder / "missing");
    EXPECT_TRUE(missing && !missing->Holds());
}

TEST(FolderLock, IsLetGoWhenTheProgramHoldingItDies) {
    const TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const auto lock = FolderLock::Take(folder.Path());
        const char held = lock && lock->Holds() ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) std::_Exit(1);
        for (;;) pause();
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    EXPECT_FALSE(FolderLock::Take(folder.Path())) << "held by another program";

    ASSERT_EQ(kill(holder, SIGKILL), 0);
    ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
    ASSERT_TRUE(fs::exists(folder / FolderLock::FILE_NAME)) << "what a killed program leaves";
    auto taken = FolderLock::Take(folder.Path());
    EXPECT_TRUE(taken && taken->Holds());
    taken.reset();
    EXPECT_TRUE(IsEmpty(folder.Path()));
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
