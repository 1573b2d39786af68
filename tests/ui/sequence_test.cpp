// Zoom-out sequences through the real window: storing, resuming and examining.

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/fractal_engine.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/picture.h"
#include "tests/support/folder_listing.h"
#include "tests/support/no_locks.h"
#include "tests/support/read_only_folder.h"
#include "tests/ui/window_fixture.h"
#include "ui/colors/set_colors.h"
#include "ui/sequence/examine_dialog.h"
#include "ui/sequence/recording.h"
#include "ui/sequence/sequence_folder.h"
#include "ui/skew/view_stretch.h"
#include "ui/window/click_modes.h"
#include "ui/window/glitch_solving.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/render_done.h"
#include "ui/window/rendering.h"
#include "ui/window/zooming.h"
#include "util/number_text.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// The centre that many of these tests share. IM is also compared as text after a whole sequence,
// so it has to be written just as the engine gives it back.
constexpr char RE[] = "-0.743643887037151";
constexpr char IM[] = "0.13182590420533";

// Control numbers of the examine dialog, which Press and ShowIndex use to find its controls. They
// count within that dialog alone: 1000 is the frame field here and the width field in Jpeg
// properties.
enum ExaminerControl {
    NEXT = 1,
    CLOSE = 2,
    FRAME = 1000,
    AUTO_STATUS = 1002,
    CANCEL_CHANGES = 1010,
    PREVIOUS = 1012,
    REUSE_CENTER = 1013,
    SET = 1014,
    AUTO_SOLVE = 1015,
    ERASER = 1027,
};

// A map file, read without the engine.
struct StoredMap {
    // The two ints whose product is the number of pixels lie at 3 and 7, so the iterations begin
    // at 7 + 4 = 11.
    static constexpr std::size_t HEADER = 11;

    // value() throws if the file can't be read, so a missing map ends the test and does not pass
    // for an empty one.
    explicit StoredMap(const fs::path& path) : bytes(ReadWholeFile(path).value()) {}

    template <class Word>
    Word At(std::size_t offset) const {
        // Copied byte by byte, because offsets such as 3 and 7 are not aligned for an int.
        Word word{};
        std::memcpy(&word, &bytes.at(offset), sizeof word);
        return word;
    }
    // The cast comes before the multiplication, which is then done in the wider type and can't
    // overflow an int.
    std::size_t Pixels() const { return static_cast<std::size_t>(At<int>(3)) * At<int>(7); }
    int Iteration(std::size_t pixel) const { return At<int>(HEADER + 4 * pixel); }
    void SetIteration(std::size_t pixel, int value) { std::memcpy(&bytes.at(HEADER + 4 * pixel), &value, 4); }

    int GlitchedPixels() const {
        int count = 0;
        // The floats are the last four bytes per pixel of the file, so counting back from its end
        // needs no knowledge of what lies before them. A value of exactly 2 marks a glitched
        // pixel.
        for (std::size_t i = 1; i <= Pixels(); ++i) count += At<float>(bytes.size() - 4 * i) == 2;
        return count;
    }
    double ShareUnlike(const StoredMap& other) const {
        double unlike = 0;
        // Both maps must have the same size, for pixels are compared by their index. The result
        // runs from 0 to 1: at 160 x 90 a share below 0.03 allows 431 of 14400 pixels to differ.
        for (std::size_t i = 0; i < Pixels(); ++i) unlike += Iteration(i) != other.Iteration(i);
        return unlike / static_cast<double>(Pixels());
    }

    std::string bytes;
};

// Deepest first.
std::vector<FrameFile> FramesIn(const fs::path& folder, std::string_view extension = ".zvb") {
    // ListFrames gives the highest number first. A sequence zooms out, so its reverse begins with
    // frame 1, and frame n is at index n - 1 as long as none is missing.
    const auto frames = ListFrames(folder, extension);
    return {frames.rbegin(), frames.rend()};
}

std::vector<std::string> NamesIn(const fs::path& folder, std::string_view extension = ".zvb") {
    std::vector<std::string> names;
    // stem() takes off just the last extension, so 00001_2.0e001.zvb keeps its 2.0e001 and the
    // names of maps and pictures can be compared directly.
    for (const FrameFile& frame : FramesIn(folder, extension)) names.push_back(frame.path.stem());
    return names;
}

// Per byte, in the part `area` of the first.
double MeanDifference(const Bitmap& a, const Rect& area, const Bitmap& b) {
    double sum = 0;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            // Only `a` is shifted by the area's corner; `b` is read from its own corner 0, 0.
            // Green stands for all three channels, so the mean runs from 0 to 255.
            sum += std::abs(a.Get(area.left + x, area.top + y).green - b.Get(x, y).green);
        }
    }
    return sum / area.width / area.height;
}

// Every file's content, by name.
std::map<std::string, std::string> ContentsOf(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    // value() throws for anything that can't be read as a file, so the folder must hold plain
    // files alone.
    for (const fs::path& file : fs::directory_iterator(folder)) contents[file.filename()] = ReadWholeFile(file).value();
    return contents;
}

Bitmap PictureOf(const FrameFile& frame) {
    return LoadPictureBitmap(frame.JpegPath()).value();
}

class Sequence : public WindowTest {
protected:
    void SetUp() override {
        OpenSmallWindow();
        fs::create_directory(m_frames);
    }

    // Returns with the first frame under way.
    void StartStoring(double zoomSize, bool jpegs, const QString& width = "160") {
        // A size other than 2 brings a message, which has to be announced before the sequence is
        // started.
        g_zoomSize = zoomSize;
        // A test may store more than once, and the location is then saved under a free name again.
        // Removing a file that isn't there is no error.
        fs::remove(m_frames / "deep.zvr");
        if (zoomSize != 2) ExpectMessage("The Zoom size is not 2");
        StartSequence(m_frames / "deep.zvr", jpegs, width);
    }

    void Store(double zoomSize, bool jpegs, const QString& width = "160") {
        StartStoring(zoomSize, jpegs, width);
        Settle();
    }

    void Resume(const fs::path& folder, const QString& message = {},
                QMessageBox::StandardButton button = QMessageBox::Ok) {
        ExpectFileDialog("Open location", folder / "deep.zvr");
        // The message follows the file dialog, so it is announced second. An empty text stands for
        // a resume that asks and reports nothing.
        if (!message.isEmpty()) ExpectMessage(message, button);
        Choose(IDM_RESUME_ZOOM_SEQUENCE);
        Settle();
    }

    // Stores a sequence and takes away its frames after the third, as a kill would leave them. The names of all frames.
    std::vector<std::string> StoreAndLoseTheLastFrames() {
        GoTo(RE, IM, "8");
        Store(2, true);
        // The names are read before anything is removed. From zoom 8 at size 2 there are eight
        // frames, 8 down to 0.0625, so five are lost.
        const std::vector<std::string> whole = NamesIn(m_frames);
        for (const FrameFile& frame : FramesIn(m_frames)) {
            if (frame.number <= 3) continue;
            fs::remove(frame.path);
            fs::remove(frame.JpegPath());
        }
        return whole;
    }

    // Ctrl+Q into the frames' folder, with the location saved under that name first, and then a resume from there:
    // each brings the message, answered with that button, and no sequence starts.
    void ExpectNeitherStoredNorResumed(const QString& message, QMessageBox::StandardButton button = QMessageBox::Ok,
                                       const std::string& saved = "elsewhere.zvr") {
        // The dialogs are announced in the order in which Ctrl+Q opens them: location, picture
        // width, folder. The message comes after the folder has been chosen.
        ExpectFileDialog("Save Location Parameters", m_folder / saved);
        ExpectDialogFilled("Jpeg properties", {{1000, "160"}});
        ExpectFileDialog("Folder:", m_frames);
        ExpectMessage(message, button);
        PressKey(Qt::Key_Q, Qt::ControlModifier);
        WaitUntil([&] { return AllAnswered(); });
        Settle();
        // Zero means that no sequence is under way.
        EXPECT_EQ(g_sequenceFrame, 0);
        Resume(m_frames, message, button);
        EXPECT_EQ(g_sequenceFrame, 0);
    }

    void Examine() {
        ExpectFileDialog("Open location", m_frames / "deep.zvr");
        Choose(IDM_EXAMINE_ZOOM_SEQUENCE);
    }

    static void Press(ExaminerControl control) { ClickControl(*g_examineDialog, control); }
    // The examiner counts from 0 at the end of the sequence, so the deepest frame has the highest
    // index.
    static int ShownIndex() { return GetControlInt(&Control(*g_examineDialog, FRAME)); }
    static void ShowIndex(int index) {
        TypeInto(*g_examineDialog, FRAME, QString::number(index));
        Press(SET);
    }
    static void ClickIntoFrame(QPoint point) {
        // A click has to wait until the guard is gone.
        WaitUntil([] { return !g_clickGuard; });
        Click(Qt::LeftButton, point);
    }

    // This name has a number, wildcard characters and a map's extension, so every test here also
    // checks that the folder is neither taken for a frame nor for a pattern.
    const fs::path m_frames = m_folder / "1_[a]*?.zvb";
};

TEST_F(Sequence, IsStoredToItsEndWithEachFrameAtItsZoom) {
    GoTo(RE, IM, "20");
    StartStoring(2, true, "240");
    // A size chosen while the sequence runs must not change it: the names below still halve from
    // frame to frame.
    Choose(IDM_ZOOM_SIZE_8);
    Settle();

    // The zooms in the names are cut, so 1.25 reads 1.2. The ninth frame has 20 / 2^8 = 0.078 and
    // reads 0.0; the sequence ends there.
    EXPECT_THAT(NamesIn(m_frames), ElementsAre("00001_2.0e001", "00002_1.0e001", "00003_5", "00004_2.5", "00005_1.2",
                                               "00006_0.6", "00007_0.3", "00008_0.1", "00009_0.0"));
    EXPECT_EQ(NamesIn(m_frames, ".jpg"), NamesIn(m_frames));
    EXPECT_FALSE(fs::exists(m_frames / "recovery.zvb"));
    EXPECT_EQ(g_engine.GetCenterIm(), IM) << "135 rows have no middle one";

    GoTo(RE, IM, "5");
    // The third frame has zoom 20 / 2^2 = 5, so a single render at 5 is what it is measured
    // against.
    ASSERT_TRUE(g_engine.SaveMapFile(m_folder / "alone.zvb"));
    const FrameFile third = FramesIn(m_frames)[2];
    // The reused middle of a frame may lie half a pixel off.
    EXPECT_LT(StoredMap(third.path).ShareUnlike(StoredMap(m_folder / "alone.zvb")), 0.1);
    ASSERT_TRUE(g_engine.OpenMapFile(third.path));
    g_engine.ApplyColors();
    // A jpeg is not exact, so a small mean difference is allowed between the picture and the
    // coloured map.
    EXPECT_LT(MeanDifference(PictureOf(third), {0, 0, 240, 135}, g_engine.GetBitmap()), 4);

    Resume(m_frames, "already complete");
    // A new sequence in the same folder goes on from the first free number. Its frames have zooms
    // 0.15 and 0.075, which read 0.1 and 0.0.
    GoTo(RE, IM, "0.15");
    Store(2, false);
    EXPECT_THAT(NamesIn(m_frames), testing::IsSupersetOf({"00009_0.0", "00010_0.1", "00011_0.0"}));
}

TEST_F(Sequence, AtZoomSizeOneAndAHalfHasCompositePicturesAndCanOnlyBeBrowsed) {
    GoTo(RE, IM, "40");
    Store(1.5, true);
    const auto frames = FramesIn(m_frames);
    ASSERT_EQ(frames.size(), 16U);
    EXPECT_EQ(NamesIn(m_frames, ".jpg"), NamesIn(m_frames));

    // The part that the previous frame fills at size 1.5: 160 x 90 shrinks to 106 x 60, with (160
    // - 106) / 2 = 27 columns and 15 rows around it.
    const Rect middle{27, 15, 106, 60};
    const Bitmap shrunk = Stretched(PictureOf(frames[0]), middle.width, middle.height, StretchMode::Halftone);
    ASSERT_TRUE(g_engine.OpenMapFile(frames[1].path));
    g_engine.ApplyColors();
    // The stored picture must contain the shrunk first picture. The same map coloured by itself is
    // the yardstick: the composite has to be less than half as far off.
    EXPECT_LT(MeanDifference(PictureOf(frames[1]), middle, shrunk),
              MeanDifference(g_engine.GetBitmap(), middle, shrunk) / 2);

    // With its last frame the sequence would be complete, and the resume would be turned down for
    // that reason instead.
    fs::remove(frames.back().path);
    Resume(m_frames, "cannot be resumed");
    Examine();
    Press(PREVIOUS);
    EXPECT_EQ(g_engine.GetZoomShortText(), "4.0e001");
    // A click, F5, the reuse of the centre and the automatic solving are each refused, and none of
    // them may mark the frame as modified.
    for (const auto& repair : std::initializer_list<std::function<void()>>{
             [] {
                 ClickIntoFrame({50, 50});
             },
             [] { PressKey(Qt::Key_F5); }, [] { Press(REUSE_CENTER); }, [] { Press(AUTO_SOLVE); }}) {
        ExpectMessage("cannot be repaired");
        repair();
        WaitUntil([&] { return AllAnswered(); });
        EXPECT_FALSE(g_frameModified);
    }
    EXPECT_EQ(FramesIn(m_frames).size(), 15U);
}

TEST_F(Sequence, IsResumedFromWhateverAKillHasLeft) {
    // A zoom that the parameter file cuts, and a divisor that the maps cut.
    g_engine.SetIterDiv(0.5);
    GoTo(RE, IM, "2048");
    Store(2, true);
    const auto whole = FramesIn(m_frames);
    ASSERT_EQ(whole.size(), 16U);

    // What recovery.zvb holds when the resume begins: no such file, the due frame with pixels
    // missing, the due frame complete, the frame stored last, or the frame after the due one.
    enum Recovery { NONE, PARTLY_RENDERED, FINISHED, OF_THE_LAST_FRAME, OF_ANOTHER_ZOOM };
    const struct {
        std::size_t stored;
        Recovery recovery;
    } cases[] = {{0, PARTLY_RENDERED},   {1, PARTLY_RENDERED}, {1, OF_ANOTHER_ZOOM}, {2, FINISHED}, {3, NONE},
                 {3, OF_THE_LAST_FRAME}, {9, PARTLY_RENDERED}};
    // Written into the first pixel of the recovery map, this count shows afterwards whether the
    // resume has used that map.
    constexpr int MARK = 777;
    for (const auto [stored, recovery] : cases) {
        const fs::path folder = m_folder / ("killed " + std::to_string(stored) + "_" + std::to_string(recovery));
        SCOPED_TRACE(folder);
        fs::create_directory(folder);
        fs::copy(m_frames / "deep.zvr", folder);
        for (std::size_t i = 0; i < stored; ++i) {
            for (const fs::path& file : {whole[i].path, whole[i].JpegPath()}) fs::copy(file, folder);
        }
        // `stored` is also the index of the frame that is due. With one frame stored,
        // OF_ANOTHER_ZOOM takes index 2 where 1 is due; with three stored, OF_THE_LAST_FRAME takes
        // index 2, which is in the folder already.
        StoredMap map(whole[stored + (recovery == OF_ANOTHER_ZOOM) - (recovery == OF_THE_LAST_FRAME)].path);
        map.SetIteration(0, MARK);
        // A count of -1 stands for a pixel not computed yet. Of 14400 pixels these are 1 to 3599;
        // pixel 0 keeps the mark.
        for (std::size_t i = 1; recovery == PARTLY_RENDERED && i < map.Pixels() / 4; ++i) map.SetIteration(i, -1);
        ASSERT_TRUE(recovery == NONE || SaveFile(folder / "recovery.zvb", map.bytes));
        // A picture with the number of the due frame but a slightly different zoom, for frame 3 is
        // at 2048 / 4 = 512. It must not be left beside the right one, or the lists of names below
        // would differ.
        if (recovery == FINISHED) fs::copy(whole[stored].JpegPath(), folder / "00003_5.09e002.jpg");

        // Neither this divisor nor the zoom size 4 belongs to the sequence, so the resume has to
        // bring back the right settings from the folder.
        g_engine.SetIterDiv(3);
        Choose(IDM_ZOOM_SIZE_4);
        // Without a single frame, the folder can't tell whether pictures were wanted, so the user
        // is asked.
        Resume(folder, stored == 0 ? "Do you want to store jpeg images?" : "", QMessageBox::Yes);
        EXPECT_TRUE(IsChecked(IDM_ZOOM_SIZE_2));
        ASSERT_EQ(NamesIn(folder), NamesIn(m_frames));
        ASSERT_EQ(NamesIn(folder, ".jpg"), NamesIn(m_frames));
        const auto resumed = FramesIn(folder);
        for (std::size_t i = stored; i < whole.size(); ++i) {
            EXPECT_LT(StoredMap(resumed[i].path).ShareUnlike(StoredMap(whole[i].path)), 0.03) << i;
            EXPECT_LT(MeanDifference(PictureOf(resumed[i]), {0, 0, 160, 90}, PictureOf(whole[i])), 4) << i;
        }
        // The mark survives only where the recovery map was that of the due frame. In the other
        // cases the frame is rendered anew.
        const bool keptWork = StoredMap(resumed[stored].path).Iteration(0) == MARK;
        EXPECT_EQ(keptWork, recovery == PARTLY_RENDERED || recovery == FINISHED);
    }
}

TEST_F(Sequence, NeverResumesFromTheRecoveryMapOfAnotherZoom) {
    // The middle of the first frames is all interior, and so the same at any zoom size.
    GoTo("-0.2", "0", "32", 5000);
    Store(8, false);
    const auto frames = FramesIn(m_frames);
    // The map of zoom 4 becomes the recovery map, and frame 1 is the only frame to stay. One name
    // tells no zoom size, so the resume goes on at size 2.
    fs::rename(frames[1].path, m_frames / "recovery.zvb");
    for (std::size_t i = 2; i < frames.size(); ++i) fs::remove(frames[i].path);
    Resume(m_frames);
    const auto resumed = FramesIn(m_frames);
    // 32 / 2 = 16 is due, and the recovery map of zoom 4 is not that frame.
    ASSERT_EQ(resumed[1].zoomText, "1.6e001");
    EXPECT_EQ(StoredMap(resumed[1].path).ShareUnlike(StoredMap(resumed[0].path)), 0);

    // Without any frame, the last one must not pass for the first.
    fs::rename(resumed.back().path, m_frames / "recovery.zvb");
    // The last path has just been renamed away; fs::remove passes over it without an error.
    for (const FrameFile& frame : resumed) fs::remove(frame.path);
    Resume(m_frames, "Could not browse zvb files");
    EXPECT_THAT(NamesIn(m_frames), IsEmpty());
}

TEST_F(Sequence, AtZoomSizeOneMovesLeftByOneImageUntilItIsStopped) {
    GoTo("1", "0.5", "8");
    StartStoring(1, true);
    WaitUntil([] { return g_sequenceFrame > 2; });
    // The frame under way is not stored yet, so one fewer than its number are finished, and the
    // centre has moved that many times.
    const int steps = g_sequenceFrame - 1;
    // At zoom 8 the image is 0.5 high and 0.5 * 160 / 90 = 0.889 wide. With frame 3 under way, two
    // steps have led from 1 to -0.778.
    EXPECT_NEAR(LeadingReal(g_engine.GetCenterRe()), 1 - steps * 0.5 * 160 / 90, 1e-6);
    PressKey(Qt::Key_Escape);
    Settle();

    const auto frames = FramesIn(m_frames);
    // The frame that Escape interrupted is not stored.
    ASSERT_EQ(std::ssize(frames), steps);
    EXPECT_EQ(frames[1].zoomText, "8");
    EXPECT_NE(PictureOf(frames[1]), PictureOf(frames[0]));
}

TEST_F(Sequence, IsStoredIntoAFolderByOneProgramAtATime) {
    g_engine.SetPosition("-0.1", "0.1", "1E5000");
    g_engine.SetIterations(10'000'000);
    StartStoring(2, false);
    // A second attempt is turned away even within the same process, so the test needs no other
    // program to see the lock.
    EXPECT_EQ(FolderLock::Take(m_frames).outcome, FolderLock::Outcome::Held) << "kept while the sequence is stored";
    PressKey(Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(FolderLock::Take(m_frames).lock.Holds()) << "released when it is stopped";

    const std::vector<std::string> whole = StoreAndLoseTheLastFrames();
    // Another program holds the folder. A lock of its own is as good as one in another process.
    FolderLock other = FolderLock::Take(m_frames).lock;
    ASSERT_TRUE(other.Holds());
    const auto before = ContentsOf(m_frames);

    ExpectNeitherStoredNorResumed("Another running program is storing a zoom sequence in this folder.");
    EXPECT_EQ(ContentsOf(m_frames), before);

    // What a kill of that program leaves.
    other = {};
    // A file that nobody has locked is no obstacle: what counts is the lock, not the file. The
    // resume takes it over and removes it at the end.
    ASSERT_TRUE(SaveFile(m_frames / FolderLock::FILE_NAME, ""));
    Resume(m_frames);
    EXPECT_EQ(NamesIn(m_frames), whole);
    EXPECT_EQ(NamesIn(m_frames, ".jpg"), whole);
    EXPECT_FALSE(fs::exists(m_frames / FolderLock::FILE_NAME));
}

// Whatever takes the lock's name is left as it is, and so is what a link leads to.
TEST_F(Sequence, IsRefusedAFolderWhoseLockIsNoFile) {
    GoTo(RE, IM, "8");
    Store(2, true);
    const fs::path lock = m_frames / FolderLock::FILE_NAME;
    // The links lead here, so its listing shows whether anything was created or written through
    // them.
    const fs::path outside = m_folder / "outside";
    fs::create_directory(outside);
    ASSERT_TRUE(SaveFile(outside / "file", "someone's file"));
    const struct {
        const char* kind;
        std::function<void()> make;
    } cases[] = {
        {"is a folder, not a file", [&] { fs::create_directory(lock); }},
        {"is a symbolic link, not a file", [&] { fs::create_symlink(outside / "missing", lock); }},
        {"is a symbolic link, not a file", [&] { fs::create_symlink(outside / "file", lock); }},
        // Another user's, in a folder that this program may write to. Last, for this thread gives up its privileges.
        {"can't be opened (Permission denied)",
         [&] {
             ASSERT_TRUE(SaveFile(lock, ""));
             // Read-only permission stops the opening only without privileges, since root may
             // write regardless.
             fs::permissions(lock, fs::perms::owner_read);
             GiveUpPrivileges();
         }},
    };
    int attempt = 0;
    for (const auto& c : cases) {
        c.make();
        // Taken after the obstacle has been made, so that the obstacle itself is part of what must
        // stay unchanged.
        const std::string before = Listing(m_frames) + Listing(outside);
        const QString refusal = QString::fromStdString(lock.string() + "\n" + c.kind + ".");
        // Each attempt saves its location under a new name, so the save dialog never meets an
        // existing file.
        ExpectNeitherStoredNorResumed(refusal, QMessageBox::Ok, "saved " + std::to_string(++attempt) + ".zvr");
        EXPECT_EQ(Listing(m_frames) + Listing(outside), before) << c.kind;
        // Removes a link and not its target, and an empty folder as well as a file, so each case
        // starts without the lock's name being taken.
        fs::remove(lock);
    }
}

// Only the user can tell whether another program might store there meanwhile.
TEST_F(Sequence, IsStoredWithoutALockOnlyWhereTheUserSaysSo) {
    const std::vector<std::string> whole = StoreAndLoseTheLastFrames();
    // Set up after the frames have been stored, which still goes with a lock, and in force until
    // the test ends. ENOLCK is the error whose text appears in the question.
    const NoLocksIn noLocks(m_frames, ENOLCK);
    const std::string before = Listing(m_frames);
    const QString question = "The file system of this folder offers no locks (No locks available).";

    // Answering No must leave the folder as it was, without a new file of any kind.
    ExpectNeitherStoredNorResumed(question, QMessageBox::No);
    EXPECT_EQ(Listing(m_frames), before);

    Resume(m_frames, question, QMessageBox::Yes);
    EXPECT_EQ(NamesIn(m_frames), whole);
    EXPECT_EQ(NamesIn(m_frames, ".jpg"), whole);
    EXPECT_FALSE(fs::exists(m_frames / FolderLock::FILE_NAME));
}

TEST_F(Sequence, AWidthAbove3840IsAskedAbout) {
    // Size 2 is the one that brings no message of its own before the dialogs.
    Choose(IDM_ZOOM_SIZE_2);
    for (const auto lastAnswer : {QMessageBox::Cancel, QMessageBox::Yes}) {
        fs::remove(m_frames / "deep.zvr");
        ExpectFileDialog("Save Location Parameters", m_frames / "deep.zvr");
        ExpectDialogFilled("Jpeg properties", {{1000, "5000"}});
        // No leads back to the width, Cancel gives up, and Yes accepts the width and goes on to
        // the folder. 3841 is the smallest width that is asked about.
        ExpectMessage("Width can not be bigger than 3840", QMessageBox::No);
        ExpectDialogFilled("Jpeg properties", {{1000, "3841"}});
        ExpectMessage("Width can not be bigger than 3840", lastAnswer);
        if (lastAnswer == QMessageBox::Yes) ExpectDialogCancelled("Folder:");
        Choose(IDM_STORE_ZOOM_OUT_IMAGES);
        WaitUntil([&] { return AllAnswered(); });
        EXPECT_EQ(g_sequenceFrame, 0);
    }
}

TEST_F(Sequence, ALongFrameIsSavedAsFarAsItIsComputed) {
    // Its reference orbit alone would take minutes.
    g_engine.SetPosition("-0.1", "0.1", "1E5000");
    g_engine.SetIterations(10'000'000);
    StartStoring(2, false);
    // remove() returns true only for a file that was there. Taking it away also makes sure that
    // the file found at the end is a later one.
    EXPECT_TRUE(fs::remove(m_frames / "recovery.zvb")) << "saved at the start";

    // The timer's handler is called directly, which spares the test the time of 61 real ticks. No
    // value is passed, as no render has ended.
    for (int tick = 0; tick < 61; ++tick) OnTimerOrRenderDone(std::nullopt);
    PressKey(Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(fs::exists(m_frames / "recovery.zvb"));
    EXPECT_THAT(NamesIn(m_frames), IsEmpty());
}

TEST_F(Sequence, StopsAtAFrameThatCannotBeSavedAndIsResumedThere) {
    GoTo(RE, IM, "8");
    // A folder in the place of a file makes saving fail there: first at the picture of frame 3,
    // then at the map of frame 4.
    for (const char* obstacle : {"00003_2.jpg", "00004_1.zvb"}) fs::create_directory(m_frames / obstacle);
    StartStoring(2, true);
    // It is early enough to announce this after the start, since StartStoring returns during the
    // first frame and the obstacle is met at the third.
    ExpectMessage("File could not be saved");
    Settle();
    // Frame 3 must not leave its map behind when its picture can't be saved, or a resume would
    // pass over it.
    EXPECT_THAT(NamesIn(m_frames), ElementsAre("00001_8", "00002_4"));

    fs::remove(m_frames / "00003_2.jpg");
    Resume(m_frames, "File could not be saved");
    fs::remove(m_frames / "00004_1.zvb");
    Resume(m_frames);
    EXPECT_EQ(NamesIn(m_frames).back(), "00008_0.0");
    EXPECT_EQ(NamesIn(m_frames, ".jpg"), NamesIn(m_frames));
}

TEST_F(Sequence, NeverStoresARenderThatWasStoppedOrReplaced) {
    const struct {
        const char* what;
        std::function<void()> act;
        // Set for the cases in which something other than the user's own input ends the render;
        // the sequence then ends with a message. Escape, a pan, a move and the ratio command end
        // it silently.
        bool told = false;
    } cases[] = {
        {"ESC", [] { PressKey(Qt::Key_Escape); }},
        {"pan",
         [] {
             Drag(Qt::LeftButton, {50, 50}, {60, 50});
         }},
        {"move", [] { PressKey(Qt::Key_Left, Qt::ControlModifier); }},
        {"ratio", [] { Choose(IDM_RESET_RATIO); }},
        {"stop", [] { StopRendering(); }, true},
        // As a dialog does a moment before its caller refreshes.
        {"location", [] { g_engine.SetPosition("0", "1", "3"); }, true},
        {"formula", [] { g_engine.SetPower(3); }, true},
    };
    for (const auto& c : cases) {
        GoTo(RE, IM, "8");
        StartStoring(2, false);
        if (c.told) ExpectMessage("The zoom sequence was interrupted");
        c.act();
        Settle();
        EXPECT_THAT(NamesIn(m_frames), IsEmpty()) << c.what;
        EXPECT_EQ(g_sequenceFrame, 0) << c.what;
    }
}

TEST_F(Sequence, GoesOnThroughAResizeAndACancelledColorsDialog) {
    Choose(IDM_ARBITRARY_SIZE);
    GoTo(RE, IM, "1E6", 100'000);
    // The dialog is opened before the sequence and cancelled during it. By then the iterations are
    // no longer those of the moment it was opened.
    Choose(IDM_SET_COLORS);
    g_engine.SetIterations(3000);
    StartStoring(2, false);
    ClickControl(*g_colorsDialog, ID_CANCEL);
    g_mainWindow->resize(g_mainWindow->size() + QSize(50, 0));
    Settle();
    // 1E6 / 2^24 is 0.06, so the 25th frame is the last and nothing was cut short.
    EXPECT_EQ(NamesIn(m_frames).back(), "00025_0.0");
}

TEST_F(Sequence, ASkewAnimationStoresItsFramesAndSwitchesItselfOff) {
    GoTo(RE, IM, "8");
    // 4.9 frames count as 4. Each one turns by 40 / 4 = 10 degrees and doubles the stretch, as
    // 1600 % is 100 % * 2^4. The first frame is the unchanged view, so the fourth is at 30 degrees
    // and 800 %. All of them keep zoom 8.
    ExpectDialogFilled("Skew Animation", {{1000, "4.9"}, {1001, "1600"}, {1002, "40"}});
    PressKey(Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(IsChecked(IDM_SKEW_ANIMATION));
    Store(2, false);

    EXPECT_THAT(NamesIn(m_frames), ElementsAre("00001_8", "00002_8", "00003_8", "00004_8"));
    EXPECT_NEAR(ViewStretchPercent(), 800, 1e-6);
    EXPECT_NEAR(g_rotate * 180 / g_pi, 30, 1e-6);
    EXPECT_FALSE(IsChecked(IDM_SKEW_ANIMATION));
    EXPECT_EQ(g_sequenceFrame, 0);
}

TEST_F(Sequence, GlitchedFramesAreRepairedInTheExaminer) {
    OpenFile(LOCATIONS_FOLDER "/glitches-double.zvr");
    // Saved while glitches are still solved automatically, as the measure for the repair at the
    // end. Only then is the setting switched off, so that the stored frames keep their glitches.
    ASSERT_TRUE(g_engine.SaveMapFile(m_folder / "solved.zvb"));
    Choose(IDM_AUTO_SOLVE_GLITCHES);
    Store(65536, true);
    const auto frames = FramesIn(m_frames);
    const StoredMap glitchedMap(frames[0].path);
    const int glitched = glitchedMap.GlitchedPixels();
    ASSERT_GT(glitched, 100);
    const Bitmap glitchedPicture = PictureOf(frames[0]);

    Choose(IDM_AUTO_SOLVE_GLITCHES);
    Examine();
    // An index beyond the last frame is brought back to the last, which is the deepest one and the
    // glitched frames[0].
    ShowIndex(99);
    ASSERT_EQ(ShownIndex(), std::ssize(frames) - 1);
    const PixelPos glitch = g_engine.FindGlitchReference().value();
    ClickIntoFrame({glitch.x, glitch.y});
    Settle();
    // Here the mode stays on after a click, so that several references can be added to a frame.
    EXPECT_TRUE(g_addReferenceMode);
    Press(NEXT);
    EXPECT_EQ(ShownIndex(), 0);
    // Moving on has saved the repaired map and its picture.
    EXPECT_LT(StoredMap(frames[0].path).GlitchedPixels(), glitched);
    EXPECT_NE(PictureOf(frames[0]), glitchedPicture);

    // Puts the glitches back for the automatic repair. The frame has to be loaded again to show
    // them.
    ASSERT_TRUE(SaveFile(frames[0].path, glitchedMap.bytes));
    Press(PREVIOUS);
    std::vector<QString> texts;
    auto& status = Control<QPlainTextEdit>(*g_examineDialog, AUTO_STATUS);
    // The messages replace each other quickly, so every change is recorded; looking now and then
    // could miss one. The connection is cut afterwards because it refers to local variables.
    const auto watch =
        ::QObject::connect(&status, &QPlainTextEdit::textChanged, [&] { texts.push_back(status.toPlainText()); });
    Press(AUTO_SOLVE);
    WaitUntil([&] { return status.toPlainText() == "Done"; });
    ::QObject::disconnect(watch);
    EXPECT_THAT(texts, testing::IsSupersetOf({"First glitch found - read location", "Add reference 1",
                                              "No more glitch found - save and previous"}));
    EXPECT_EQ(ShownIndex(), 0);
    EXPECT_LT(StoredMap(frames[0].path).GlitchedPixels(), glitched / 10);
    EXPECT_LT(StoredMap(frames[0].path).ShareUnlike(StoredMap(m_folder / "solved.zvb")), 0.05);
}

TEST_F(Sequence, TheExaminerShowsNoPercentageAbove100) {
    GoTo(RE, IM, "6400");
    Store(4, false, "96");
    // A view whose reference orbit goes on far beyond the frames' maximum.
    GoTo(RE, IM, "6400", 50'000);
    // The frames bring their own, lower iteration limit with them, while the orbit computed for
    // 50,000 may still be there. Measured against the lower limit, it would come to more than 100
    // %.
    Examine();
    Settle();
    ASSERT_LT(g_engine.GetIterations(), 50'000);

    int done = -1, reference = -1, guessed = -1, approximation = -1;
    const std::string status = StatusText(0);
    // All four numbers must be found, or the checks below would look at the -1 they started with.
    ASSERT_EQ(std::sscanf(status.c_str(), "%d%% R:%d%% G:%d%% A:%d%%", &done, &reference, &guessed, &approximation), 4)
        << status;
    EXPECT_EQ(reference, 100) << status;
    for (const int percent : {done, guessed, approximation}) EXPECT_LE(percent, 100) << status;
}

TEST_F(Sequence, TheExaminerSavesNothingButTheFinishedFrame) {
    GoTo(RE, IM, "6400");
    Store(4, false, "96");
    const auto frames = FramesIn(m_frames);
    const StoredMap second(frames[1].path);
    // Four bytes of text in the place of the third frame's map, which the examiner can't open.
    ASSERT_TRUE(SaveFile(frames[2].path, "torn"));
    // The examiner must leave this choice of the user as it was, which the last line checks after
    // closing.
    g_nearPixels = true;
    Examine();
    // The examiner counts from the other end, so frames[1], the second deepest, has the index size
    // - 2.
    const int secondIndex = static_cast<int>(frames.size()) - 2;

    // A map that can't be read.
    ShowIndex(secondIndex);
    ExpectMessage("Could not open file");
    Press(REUSE_CENTER);
    PressKey(Qt::Key_F5);
    Settle();
    Press(NEXT);
    // Whatever was rendered after the failed reading must not be written over the file.
    EXPECT_EQ(ReadWholeFile(frames[2].path), "torn");

    // Erased pixels, and then another view.
    Press(ERASER);
    ClickIntoFrame({80, 45});
    ExpectMessage("while pixels are missing");
    Press(NEXT);
    // The right click changes the view, so what is rendered now is complete but no longer the
    // frame, and it is refused for that reason.
    Click(Qt::RightButton, {80, 45});
    Settle();
    ExpectMessage("The view is not that of the frame");
    Press(NEXT);
    // Compared byte by byte: neither refusal has touched the stored map.
    EXPECT_EQ(StoredMap(frames[1].path).bytes, second.bytes);

    // Refreshed at once, a frame has its own zoom and size.
    Press(CANCEL_CHANGES);
    PressKey(Qt::Key_F5);
    Settle();
    // This is 6400 / 4, the zoom of the second frame, and not that of the view left by the right
    // click.
    EXPECT_EQ(g_engine.GetZoomShortText(), "1.60e003");
    fs::remove(frames[1].path);
    // A folder under the map's name makes the saving fail. The rendered frame must outlast the
    // failure, since the next press of Next saves it without another render.
    fs::create_directory(frames[1].path);
    ExpectMessage("File could not be saved");
    Press(NEXT);
    fs::remove(frames[1].path);
    Press(NEXT);
    // The frame is 96 pixels wide as stored, not as large as the window.
    EXPECT_EQ(StoredMap(frames[1].path).Pixels(), second.Pixels());
    EXPECT_LT(StoredMap(frames[1].path).ShareUnlike(second), 0.1);

    Press(CLOSE);
    EXPECT_FALSE(g_examineDialog || g_eraserMode || g_addReferenceMode || g_clickGuard);
    EXPECT_TRUE(IsChecked(IDM_NEAR_PIXELS_METHOD));
}

}  // namespace
