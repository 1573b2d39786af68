/*
 * Runs the file, folder and message dialogs as a caller would and checks what they return. These
 * calls block until the dialog closes, so each test queues its answers first and the fixture plays
 * them from inside the dialog's event loop. A question that opens on top of another dialog takes
 * the next answer in the queue.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include "platform/files.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/qt_conversions.h"

namespace {

using FileDialogs = DialogTest;
using MessageBoxes = DialogTest;

TEST_F(FileDialogs, ANameWithoutADotGainsTheExtension) {
    // The dot in the folder's name must not count as an extension: only the last part of the path
    // decides.
    std::filesystem::create_directory(m_folder / "v1.2");
    const std::pair<const char*, const char*> cases[] = {
        {"image", "image.jpg"}, {"image.png", "image.png"}, {"v1.2/bild på ö", "v1.2/bild på ö.jpg"}};
    for (const auto& [typed, expected] : cases) {
        ExpectFileDialog("Save", m_folder / typed);
        EXPECT_EQ(FileNameDialog(nullptr, FileAccess::Save, "Save", JPEG_FILTER), m_folder / expected);
    }
}

TEST_F(FileDialogs, AsksBeforeTheCompletedNameReplacesAFile) {
    ASSERT_TRUE(SaveFile(m_folder / "deep.zvr", "precious"));
    ExpectDialog("Save", [this](QDialog& dialog) {
        // Queued from within an answer, which is possible because the running answer has already
        // left the queue. After the No the file dialog stays open, so the test has to close it.
        ExpectMessage("deep.zvr", QMessageBox::No);
        EnterFileName(dialog, m_folder / "deep");
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    EXPECT_EQ(FileNameDialog(nullptr, FileAccess::Save, "Save", PARAMETER_FILTER), std::nullopt);
}

TEST_F(FileDialogs, OpensOnlyWhatExistsAndStartsAtTheGivenName) {
    const std::filesystem::path file = m_folder / "deep.zvr";
    ASSERT_TRUE(SaveFile(file, ""));
    ExpectDialog("Open", [this](QDialog& dialog) {
        // Read before typing replaces it. The missing name only brings a message, and the dialog
        // then accepts the proposed one.
        const QString proposed = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
        ExpectMessage("missing.zvr");
        EnterFileName(dialog, "missing.zvr");
        EnterFileName(dialog, ToPath(proposed));
    });
    EXPECT_EQ(FileNameDialog(nullptr, FileAccess::Open, "Open", PARAMETER_FILTER, file), file);
}

TEST_F(FileDialogs, ATypedFolderIsChosenAndRemembered) {
    const std::filesystem::path frames = m_folder / "frames";
    std::filesystem::create_directory(frames);
    ExpectFileDialog("Folder:", frames);
    EXPECT_EQ(BrowseForFolder(nullptr, m_home.Path()), frames);

    // No starting folder is passed below, so the field has to show the one chosen last.
    ExpectDialog("Folder:", [&](QDialog& dialog) {
        EXPECT_EQ(GetControlText(&Control(dialog, 1221)), frames);
        dialog.accept();
    });
    EXPECT_EQ(BrowseForFolder(nullptr), frames);
}

TEST_F(MessageBoxes, ClosingAQuestionNeverSaysYes) {
    ExpectDialogCancelled("Orvenzo");
    EXPECT_FALSE(AskYesNo(nullptr, "Replace?"));
    ExpectDialogCancelled("Orvenzo");
    EXPECT_EQ(AskYesNoCancel(nullptr, "Proceed?"), Answer::Cancel);
    ExpectMessage("Proceed?", QMessageBox::No);
    EXPECT_EQ(AskYesNoCancel(nullptr, "Proceed?"), Answer::No);
}

TEST_F(MessageBoxes, ALongTextFitsTheScreenAndIsCopiedWhole) {
    // The tag shows that the text is not taken as markup, and 20000 digits without a blank would
    // stretch a window that does not limit its width.
    const std::string text = "<b>Re:\n0." + std::string(20000, '7') + "\nEnd";
    ExpectDialog("Location", [](QDialog& dialog) {
        EXPECT_EQ(dialog.size().boundedTo(dialog.screen()->size()), dialog.size());
        // The test selects nothing first, yet the whole text has to reach the clipboard.
        QTest::keyClick(dialog.findChild<QPlainTextEdit*>(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(dialog.findChild<QPlainTextEdit*>(), Qt::Key_Return);
    });
    ShowLongText(nullptr, text, "Location");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text);
}

}  // namespace
