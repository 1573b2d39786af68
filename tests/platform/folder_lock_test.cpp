/*
 * Checks when FolderLock::Take lets a caller write to a folder and what it leaves there. Each
 * attempt carries an outcome, a lock that may or may not hold, and MayGoAhead, which is also true
 * where the folder can't be written to and so needs no guarding. Other holders are played by a
 * second attempt in this process or by a forked one. Most cases also compare the folder before and
 * after, since a refused attempt must change nothing and a released lock must take its file with
 * it.
 */
#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/files.h"
#include "tests/support/folder_listing.h"
#include "tests/support/no_locks.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Outcome = FolderLock::Outcome;

// A default-constructed iterator is the end, so the two are equal just when the folder has no
// entries.
bool IsEmpty(const fs::path& folder) {
    return fs::directory_iterator(folder) == fs::directory_iterator();
}

// Takes the attempt by value, so the lock ends up in the parameter and is released by the time the
// calling statement is over. Callers can therefore check right afterwards that the lock file is
// gone.
void ExpectTaken(FolderLock::Attempt attempt) {
    EXPECT_EQ(attempt.outcome, Outcome::Taken);
    EXPECT_TRUE(attempt.lock.Holds());
}

TEST(FolderLock, KeepsEveryOtherHolderOutUntilItIsReleased) {
    const TempFolder folder;
    auto first = FolderLock::Take(folder.Path());
    ASSERT_EQ(first.outcome, Outcome::Taken);
    ASSERT_TRUE(first.lock.Holds());
    EXPECT_EQ(FolderLock::Take(folder.Path()).outcome, Outcome::Held) << "a second holder in the same program";

    // Moved, it is still the one lock.
    FolderLock moved = std::move(first.lock);
    // Overwriting the moved-from lock must not release anything: the folder has to stay held
    // through moved until that is cleared too.
    first.lock = {};
    EXPECT_EQ(FolderLock::Take(folder.Path()).outcome, Outcome::Held);
    moved = {};
    EXPECT_TRUE(IsEmpty(folder.Path()));

    ExpectTaken(FolderLock::Take(folder.Path()));
    EXPECT_TRUE(IsEmpty(folder.Path()));
}

TEST(FolderLock, IsLetGoWhenTheProgramHoldingItDies) {
    const TempFolder folder;
    int ready[2];
    // The pipe puts the two processes in order: the read below returns only once the child has
    // made its attempt, so the parent can't take the folder first.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const auto attempt = FolderLock::Take(folder.Path());
        const char held = attempt.lock.Holds() ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) std::_Exit(1);
        // Keeps the lock alive without ever returning into the test framework; the loop is needed
        // because pause returns after a handled signal.
        for (;;) pause();
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    EXPECT_EQ(FolderLock::Take(folder.Path()).outcome, Outcome::Held) << "held by another program";

    ASSERT_EQ(kill(holder, SIGKILL), 0);
    // The wait makes sure that the process is gone, and its descriptors with it, before the folder
    // is taken again.
    ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
    // The file's presence alone doesn't mean that the folder is held. The next attempt takes over
    // the leftover file, and its release removes it.
    ASSERT_TRUE(fs::exists(folder / FolderLock::FILE_NAME)) << "what a killed program leaves";
    ExpectTaken(FolderLock::Take(folder.Path()));
    EXPECT_TRUE(IsEmpty(folder.Path()));
    close(ready[0]);
    close(ready[1]);
}

// Whatever takes the lock's name is left as it is, and so is what a link leads to. Every program that asks is refused.
TEST(FolderLock, RefusesANameThatIsNoFile) {
    // Each case puts something else under the lock's name. The pipe has no process at its other
    // end, so an attempt that opened it for reading and waited for a writer would hang here.
    const struct {
        const char* name;
        std::function<void(const fs::path& name, const fs::path& elsewhere)> make;
        Outcome expected;
    } cases[] = {
        {"a folder", [](const fs::path& name, const fs::path&) { fs::create_directory(name); }, Outcome::Folder},
        {"a link to nothing",
         [](const fs::path& name, const fs::path& elsewhere) { fs::create_symlink(elsewhere / "missing", name); },
         Outcome::Link},
        {"a link to a file elsewhere",
         [](const fs::path& name, const fs::path& elsewhere) {
             std::ofstream(elsewhere / "frames") << "someone's frames";
             fs::create_symlink(elsewhere / "frames", name);
         },
         Outcome::Link},
        {"a link to a folder elsewhere",
         [](const fs::path& name, const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, name); },
         Outcome::Link},
        {"a pipe", [](const fs::path& name, const fs::path&) { mkfifo(name.c_str(), 0644); }, Outcome::OtherKind},
    };
    for (const auto& c : cases) {
        const TempFolder root;
        fs::create_directory(root / "folder");
        fs::create_directory(root / "elsewhere");
        c.make(root / "folder" / FolderLock::FILE_NAME, root / "elsewhere");
        // Listed from the root, so that a change to the link's target in the neighbouring folder
        // shows as well as one in the folder itself.
        const std::string before = Listing(root.Path());
        // The second round shows that the first refusal didn't clear the way for the next program.
        for (int program = 1; program <= 2; ++program) {
            const auto attempt = FolderLock::Take(root / "folder");
            EXPECT_EQ(attempt.outcome, c.expected) << c.name;
            EXPECT_FALSE(attempt.lock.Holds() || attempt.MayGoAhead()) << c.name;
        }
        EXPECT_EQ(Listing(root.Path()), before) << c.name;
    }
}

// Nobody can hold the folder then, and the caller is told so with the system's answer. A lock file that this attempt
// made goes again; one that was there stays.
TEST(FolderLock, SaysSoWhereTheFileSystemOffersNoLocks) {
    for (const int error : {ENOLCK, EOPNOTSUPP, EINVAL}) {
        const TempFolder folder;
        {
            const NoLocksIn noLocks(folder.Path(), error);
            // The order matters: the first round starts without a lock file and must end without
            // one, then the second puts one there and expects it to stay. That leftover is also
            // what the attempt after this block takes over.
            for (const bool leftByAKill : {false, true}) {
                if (leftByAKill) {
                    ASSERT_TRUE(SaveFile(folder / FolderLock::FILE_NAME, ""));
                }
                const std::string before = Listing(folder.Path());
                const auto attempt = FolderLock::Take(folder.Path());
                EXPECT_EQ(attempt.outcome, Outcome::NoLocks) << error;
                EXPECT_EQ(attempt.error, error);
                EXPECT_FALSE(attempt.lock.Holds() || attempt.MayGoAhead());
                EXPECT_EQ(Listing(folder.Path()), before) << error << leftByAKill;
            }
        }
        // Elsewhere, and once the file system has locks, it keeps others out as ever.
        ExpectTaken(FolderLock::Take(folder.Path()));
    }
}

// Its writes will fail as they would have, whether it is held or not.
TEST(FolderLock, LetsTheWritesOfAFolderThatCantBeWrittenToFail) {
    const TempFolder folder;
    const auto missing = FolderLock::Take(folder / "missing");
    EXPECT_EQ(missing.outcome, Outcome::Unwritable);
    // No lock is held, yet the caller may go on, unlike with the refusals above: the write itself
    // will report the error.
    EXPECT_TRUE(missing.MayGoAhead() && !missing.lock.Holds());

    // Joined before the folder is checked, so the attempt has ended and the read-only state has
    // been lifted by then.
    std::thread([&] {
        const ReadOnlyFolder readOnly(folder.Path());
        const auto attempt = FolderLock::Take(folder.Path());
        EXPECT_EQ(attempt.outcome, Outcome::Unwritable);
        EXPECT_TRUE(attempt.MayGoAhead() && !attempt.lock.Holds());
    }).join();
    EXPECT_TRUE(IsEmpty(folder.Path()));
}

// Another user's program holds the folder with a lock file that this one can't open. The folder itself can be
// written to, so nothing else would keep the two apart.
TEST(FolderLock, RefusesALockFileThatItCantOpenInAFolderThatItCanWrite) {
    const TempFolder folder;
    const fs::path file = folder / FolderLock::FILE_NAME;
    ASSERT_TRUE(SaveFile(file, ""));
    // Permissions don't stop a privileged user from opening the file, which is why the attempt
    // below first gives up its privileges.
    fs::permissions(file, fs::perms::none);
    const std::string before = Listing(folder.Path());
    std::thread([&] {
        GiveUpPrivileges();
        const auto attempt = FolderLock::Take(folder.Path());
        // Told apart from Unwritable, which lets the caller go ahead: here writes to the folder
        // would succeed beside another holder's.
        EXPECT_EQ(attempt.outcome, Outcome::Unopenable);
        EXPECT_EQ(attempt.error, EACCES);
        EXPECT_FALSE(attempt.lock.Holds() || attempt.MayGoAhead());
    }).join();
    EXPECT_EQ(Listing(folder.Path()), before);
}

}  // namespace
