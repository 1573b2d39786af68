// A full disk and a read-only folder under every kind of save, and a locale with a decimal comma.

#include <QLocale>
#include <QRegularExpression>
#include <clocale>
#include <map>
#include <optional>

#include "engine/fractal_engine.h"
#include "platform/files.h"
#include "tests/support/full_disk.h"
#include "tests/support/read_only_folder.h"
#include "tests/ui/window_fixture.h"
#include "ui/colors/set_colors.h"
#include "ui/sequence/examine_dialog.h"
#include "ui/sequence/sequence_folder.h"
#include "ui/window/main_window.h"
#include "ui/window/recovery.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Keyed by bare name with the whole contents as value, so comparing two of these maps shows a
// changed file, a missing one and a stray leftover alike. The map also sorts the names, as
// directory_iterator promises no order.
std::map<fs::path, std::optional<std::string>> FilesIn(const fs::path& folder) {
    std::map<fs::path, std::optional<std::string>> files;
    for (const fs::path& file : fs::directory_iterator(folder)) files[file.filename()] = ReadWholeFile(file);
    return files;
}

class MachineFaults : public WindowTest {
protected:
    // A sequence that lacks its last frame, and an earlier file of every other kind.
    void SetUp() override {
        OpenSmallWindow();
        GoTo("-0.75", "0.125", "2");
        Choose(IDM_ZOOM_SIZE_2);
        StartSequence(m_folder / "deep.zvr");
        Settle();
        // Both files of the frame go, which gives the resumed sequence and the repaired frame
        // something to store.
        fs::remove(ListFrames(m_folder.Path()).front().path);
        fs::remove(ListFrames(m_folder.Path(), ".jpg").front().path);
        for (const char* name : {"old.zvr", "old.zvb", "old.zvp", "old.jpg", "zuvrak.rec"}) {
            ASSERT_TRUE(SaveFile(m_folder / name, "earlier"));
        }
        // The recovery file moves into the watched folder only once the renders above are done;
        // one that ended later would replace its "earlier".
        g_recoveryPath = m_folder / "zuvrak.rec";
        // The best match needs a picture to read, so it is written while saving still works, and
        // in m_home, away from the files under test.
        ASSERT_TRUE(g_engine.SaveJpeg(m_home / "target.jpg", 90));
    }

    // Queues two answers in the order they will be asked for, the name and then the consent to
    // overwrite. Call it before the command that opens the dialog.
    void ExpectReplacing(const QString& title, const char* name) {
        ExpectFileDialog(title, m_folder / name);
        ExpectMessage("already exists", QMessageBox::Yes);
    }

    void ExpectEverySaveToFailAloud();
};

// Runs a list of saves against the fault that the caller has set up. A case queues the dialogs it
// expects in order, ending with the error message, and then gives the command.
void MachineFaults::ExpectEverySaveToFailAloud() {
    constexpr char NO_PARAMETERS[] = "Could not save parameters";
    constexpr char NO_FILE[] = "File could not be saved";
    constexpr int SAVE_PALETTE = 1012;
    constexpr int SAVE_AND_NEXT = 1;

    const std::pair<const char*, std::function<void()>> saves[] = {
        {"location",
         [&] {
             ExpectMessage(NO_PARAMETERS);
             Choose(IDM_SAVE);
         }},
        {"location under another name",
         [&] {
             ExpectReplacing("Save Location Parameters", "old.zvr");
             ExpectMessage(NO_PARAMETERS);
             Choose(IDM_SAVE_AS);
         }},
        {"map",
         [&] {
             ExpectReplacing("Save Map", "old.zvb");
             ExpectMessage(NO_FILE);
             Choose(IDM_SAVE_MAP);
         }},
        {"picture",
         [&] {
             ExpectDialogFilled("Jpeg properties", {});
             ExpectReplacing("Save as Jpeg", "old.jpg");
             ExpectMessage(NO_FILE);
             Choose(IDM_SAVE_AS_JPEG);
         }},
        {"best match",
         [&] {
             ExpectFileDialog("Image to match", m_home / "target.jpg");
             ExpectReplacing("Save best match", "old.zvr");
             ExpectMessage(NO_PARAMETERS);
             PressKey(Qt::Key_G, Qt::ControlModifier);
         }},
        {"larger picture",
         [&] {
             ExpectDialogFilled("Jpeg properties", {{1000, "176"}});
             ExpectReplacing("Save as Jpeg", "old.jpg");
             ExpectMessage(NO_FILE);
             Choose(IDM_SAVE_AS_JPEG);
         }},
        {"palette",
         [&] {
             // The colours dialog doesn't block, so it is opened first and its button is clicked
             // afterwards.
             Choose(IDM_SET_COLORS);
             ExpectReplacing("Save palette", "old.zvp");
             ExpectMessage(NO_FILE);
             ClickControl(*g_colorsDialog, SAVE_PALETTE);
         }},
        {"new sequence",
         [&] {
             ExpectDialogCancelled("Save Location Parameters");
             ExpectDialogFilled("Jpeg properties", {});
             ExpectFileDialog("Folder:", m_folder.Path());
             ExpectMessage("store jpeg images", QMessageBox::Yes);
             ExpectMessage(NO_FILE);
             Choose(IDM_STORE_ZOOM_OUT_IMAGES);
         }},
        {"resumed sequence",
         [&] {
             ExpectFileDialog("Open location", m_folder / "deep.zvr");
             ExpectMessage(NO_FILE);
             Choose(IDM_RESUME_ZOOM_SEQUENCE);
         }},
        {"repaired frame",
         [&] {
             ExpectFileDialog("Open location", m_folder / "deep.zvr");
             Choose(IDM_EXAMINE_ZOOM_SEQUENCE);
             // The removed frame has to be rendered to the end before there is anything to save,
             // hence the wait before the click.
             Choose(IDM_REFRESH);
             Settle();
             ExpectMessage(NO_FILE);
             ClickControl(*g_examineDialog, SAVE_AND_NEXT);
         }},
    };

    // The recovery file is among them: the end of every render tries to replace it.
    const auto earlier = FilesIn(m_folder.Path());
    // The cases share one window and run in this order, so what one leaves behind, such as the
    // open colours dialog, is there for the next.
    for (const auto& [what, save] : saves) {
        SCOPED_TRACE(what);
        save();
        Settle();
        ASSERT_TRUE(AllAnswered());
        // One snapshot serves the whole list: a failed save must leave the old bytes and no
        // partial file beside them.
        ASSERT_TRUE(FilesIn(m_folder.Path()) == earlier);
    }
}

TEST_F(MachineFaults, AFullDiskIsReportedAndSpoilsNoFile) {
    // The disk is full only from here: SetUp has already written its files, and the object must
    // outlive the call below.
    const FullDisk full(100);
    ExpectEverySaveToFailAloud();
}

TEST_F(MachineFaults, AReadOnlyFolderIsReportedAndSpoilsNoFile) {
    const ReadOnlyFolder readOnly(m_folder.Path());
    ExpectEverySaveToFailAloud();
}

// All the window's tests run with a decimal comma (see main.cpp). This one makes sure of that, and reads every dialog.
using DecimalComma = WindowTest;

void ExpectNoDecimalComma(const QWidget& window) {
    static const QRegularExpression decimalComma("[0-9],[0-9]");
    // The properties are read by name, so labels, edits and buttons need no casts; a widget
    // without the property yields an empty string, which passes.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        for (const char* property : {"text", "plainText"}) {
            const QString text = widget->property(property).toString();
            EXPECT_FALSE(text.contains(decimalComma)) << text.toStdString();
        }
    }
}

TEST_F(DecimalComma, IsInForceButReachesNoDialogOrFile) {
    // The C library and Qt each keep a locale of their own. Were either still on the point, the
    // checks below would prove nothing about it.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    ASSERT_EQ(QLocale().decimalPoint(), ",");

    ShrinkWindow();
    const char* const lines[] = {
        "Re: -0.75",    "Im: 0.125",    "Zoom: 2.50E3", "Iterations: 100", "Colors: 0,0,0,255,255,255,",
        "IterDiv: 1.5", "Rotate: 0.25", "FactorAR: 0.5"};
    std::string text;
    for (const std::string line : lines) text += line + "\r\n";
    ASSERT_TRUE(SaveFile(m_folder / "view.zvr", text));
    OpenFile(m_folder / "view.zvr");

    const std::pair<Command, const char*> dialogs[] = {{IDM_LOCATION, "Location"},
                                                       {IDM_ITERATIONS, "Iterations"},
                                                       {IDM_SKEW, "Skew location"},
                                                       {IDM_SKEW_ANIMATION, "Skew Animation"}};
    for (const auto& [command, title] : dialogs) {
        // The texts are read while the dialog is open; rejecting it then leaves the view as the
        // file gave it.
        ExpectDialog(title, [](QDialog& dialog) {
            ExpectNoDecimalComma(dialog);
            dialog.reject();
        });
        Choose(command);
    }
    Choose(IDM_SET_COLORS);
    ExpectNoDecimalComma(*g_mainWindow);

    Choose(IDM_SAVE);
    // The saved file may hold other lines and another order, but each of these must be in it with
    // its decimal point.
    for (const char* line : lines) EXPECT_THAT(ReadWholeFile(m_folder / "view.zvr").value(), HasSubstr(line));
}

}  // namespace
