/*
 * Runs SaveFile and ReadWholeFile on real files in temporary folders, checking both the answer and
 * what is left on disk. A failed save must leave the earlier content and no file of its own. A
 * killed save can't tidy up, so its pending file is cleared by the first save that another process
 * makes into the folder, and the tests of that cleanup depend on which process saves first. The
 * saves that are killed or run into the size limit with default signal handling happen in a child
 * process through EXPECT_EXIT.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <set>

#include "tests/support/full_disk.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::path& file : fs::directory_iterator(folder)) names.insert(file.filename());
    return names;
}

// The form by which a save recognises pending files: process number first, then a number within
// that process. Process 4711 with number 0 gives ".zuvrak-4711-0.tmp".
std::string PendingName(pid_t pid, int number) {
    return ".zuvrak-" + std::to_string(pid) + "-" + std::to_string(number) + ".tmp";
}

TEST(SaveFile, ReplacesTheFileBehindALinkAndKeepsItsPermissions) {
    const TempFolder folder;
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    ASSERT_TRUE(SaveFile(folder / "vüe.zvr", "old"));
    fs::permissions(folder / "vüe.zvr", ownerOnly);
    // The target is relative, so it is resolved from the link's own folder, not from the working
    // directory.
    fs::create_symlink("vüe.zvr", folder / "link");

    ASSERT_TRUE(SaveFile(folder / "link", "new"));
    EXPECT_EQ(ReadWholeFile(folder / "vüe.zvr"), "new");
    EXPECT_EQ(fs::status(folder / "vüe.zvr").permissions(), ownerOnly);
}

TEST(SaveFile, FailureLeavesTheEarlierFileAndNothingElse) {
    const TempFolder folder;
    ASSERT_TRUE(SaveFile(folder / "file", "earlier"));
    {
        // The first text fits in the stream's buffer, so its error appears only at the flush; the
        // 100,000 characters overflow the buffer and fail while being written. Both must be
        // reported.
        const FullDisk fullDisk(10);
        EXPECT_FALSE(SaveFile(folder / "file", "fails only when the buffer is flushed"));
        EXPECT_FALSE(SaveFile(folder / "file", std::string(100'000, 'x')));
    }
    EXPECT_FALSE(SaveFile(folder / "file", [](std::FILE*) { return false; }));
    EXPECT_FALSE(SaveFile(folder / "missing" / "file", "text"));
    EXPECT_FALSE(SaveFile(folder.Path(), "text"));

    EXPECT_EQ(ReadWholeFile(folder / "file"), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

// A file of gigabytes, or one larger than the memory, is refused before a byte is read.
TEST(ReadWholeFile, RefusesWhatIsTooLargeAtOnce) {
    const TempFolder folder;
    ASSERT_TRUE(SaveFile(folder / "huge", "starts like a location"));
    // The file is sparse: it claims 1 TiB but takes up hardly any disk space. The off_t operand
    // matters, as shifting a plain int by 40 would be undefined.
    ASSERT_EQ(truncate((folder / "huge").c_str(), off_t{1} << 40), 0);
    EXPECT_FALSE(ReadWholeFile(folder / "huge"));
    EXPECT_FALSE(ReadWholeFile(folder / "huge", 100));
    // The limit is inclusive: 10 bytes pass a limit of 10 and are refused at 9.
    ASSERT_EQ(truncate((folder / "huge").c_str(), 10), 0);
    EXPECT_EQ(ReadWholeFile(folder / "huge", 10), "starts lik");
    EXPECT_FALSE(ReadWholeFile(folder / "huge", 9));
}

// Without its own care, the program would be ended by the system's signal at the limit.
TEST(SaveFile, FailsPastTheFileSizeLimit) {
    const TempFolder folder;
    std::ofstream(folder / "file") << "earlier";
    const auto save = [&] {
        // The default action of this signal ends the process, so an exit code of 0 shows that
        // SaveFile copes with it by itself and returned false.
        std::signal(SIGXFSZ, SIG_DFL);
        const FullDisk fullDisk(10);
        std::_Exit(SaveFile(folder / "file", std::string(100'000, 'x')) ? 1 : 0);
    };
    EXPECT_EXIT(save(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWholeFile(folder / "file"), "earlier");
}

// The folder is new to this run until the save after the kill.
TEST(SaveFile, AKillHalfwayLeavesTheEarlierFile) {
    const TempFolder folder;
    // Written without SaveFile, because a save from this process would mark the folder as looked
    // through, and the later save would then leave the killed one's file.
    std::ofstream(folder / "file") << "earlier";
    const auto dieWriting = [](std::FILE* file) {
        // The flush hands the half text to the system before the kill, so the pending file really
        // has content.
        std::fputs("half", file);
        std::fflush(file);
        return std::raise(SIGKILL) == 0;
    };
    EXPECT_EXIT(std::exit(SaveFile(folder / "file", dieWriting)), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadWholeFile(folder / "file"), "earlier");

    ASSERT_EQ(Names(folder.Path()).size(), 2);

    ASSERT_TRUE(SaveFile(folder / "file", "later"));
    EXPECT_EQ(ReadWholeFile(folder / "file"), "later");
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"file"}) << "the killed save's file is left";
}

TEST(SaveFile, RemovesOnlyTheFilesOfEndedSaves) {
    const pid_t ended = fork();
    if (ended == 0) std::_Exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, an ended child still occupies its process number; only now does the
    // number stand for no process.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);

    const TempFolder folder;
    // The first two belong to running processes, this one and its parent. The next three each miss
    // the pending form by one detail: a trailing character, the leading dot, the second number.
    const std::set<std::string> kept = {
        PendingName(getpid(), 5),
        PendingName(getppid(), 0),
        PendingName(ended, 0) + "~",
        "zuvrak-" + std::to_string(ended) + "-0.tmp",
        ".zuvrak-" + std::to_string(ended) + ".tmp",
        "saved",
    };
    for (const std::string& name : kept) std::ofstream(folder / name) << "data";
    fs::create_directory(folder / "sub");
    std::ofstream(folder / "sub" / PendingName(ended, 1)) << "another folder";
    for (const int number : {0, 7}) std::ofstream(folder / PendingName(ended, number)) << "killed";

    // Its process runs elsewhere, in another container or on another machine: the number is free here.
    const std::string elsewhere = PendingName(ended, 8);
    std::ofstream(folder / elsewhere) << "being written";
    // A flock belongs to the open file description, so it also conflicts with an attempt from this
    // same process. It lasts until held is closed.
    const int held = open((folder / elsewhere).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    ASSERT_TRUE(SaveFile(folder / "saved", "again"));
    std::set<std::string> expected = kept;
    expected.insert({"sub", elsewhere});
    EXPECT_EQ(Names(folder.Path()), expected);
    EXPECT_TRUE(fs::exists(folder / "sub" / PendingName(ended, 1)));
    // From here no lock protects the pending file of the ended process, so its survival below
    // shows that the second save didn't search again.
    close(held);

    // A folder is looked through once a run, however many saves go into it.
    ASSERT_TRUE(SaveFile(folder / "saved", "once more"));
    EXPECT_EQ(Names(folder.Path()), expected);
}

}  // namespace
