/*
 * Asks the user for a file or a folder with Qt's own dialogs, and words the reason why a picture
 * is refused. FileNameDialog and BrowseForFolder both set up a dialog and run it through
 * RunFileDialog, which turns a cancel into an empty result. Each keeps its own last folder for as
 * long as the program runs.
 */
#include "ui/dialogs/file_dialogs.h"

#include <QFileDialog>
#include <QLineEdit>

#include "platform/picture.h"
#include "ui/qt_conversions.h"
#include "util/number_text.h"

namespace {

constexpr int ID_FOLDER_PATH = 1221;

QString NameFilter(const FileFilter& filter) {
    return ToQString(filter.description) + " (" + ToQString(filter.pattern) + ")";
}

// "zvr" for "*.zvr"; of several patterns the first counts.
QString Extension(const FileFilter& filter) {
    // For "*.bmp *.jp*g *.gif" the first section is "*.bmp", and what follows its first dot is
    // "bmp".
    return ToQString(filter.pattern).section(' ', 0, 0).section('.', 1);
}

std::optional<std::filesystem::path> RunFileDialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToPath(dialog.selectedFiles().constFirst());
}

}  // namespace

std::optional<std::filesystem::path> FileNameDialog(QWidget* parent, FileAccess access, std::string_view title,
                                                    std::span<const FileFilter> filters,
                                                    const std::filesystem::path& initial) {
    static std::filesystem::path lastFolder;
    QStringList nameFilters;
    for (const FileFilter& filter : filters) nameFilters << NameFilter(filter);

    QFileDialog dialog(parent, ToQString(title), PathToQString(lastFolder));
    // Qt's own dialog adds the extension before it asks about replacing a file. A desktop's dialog may not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters);
    if (access == FileAccess::Open) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const auto followFilter = [&dialog, filters, nameFilters] {
            // The position among the name filters is also the position in `filters`, since both
            // are in the same order.
            const qsizetype selected = nameFilters.indexOf(dialog.selectedNameFilter());
            if (selected >= 0) dialog.setDefaultSuffix(Extension(filters[selected]));
        };
        // The signal comes only when the user changes the filter, so the preselected one needs
        // this call to set its suffix.
        followFilter();
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    }
    // An absolute path also moves the dialog to its folder, ahead of lastFolder; an empty name
    // changes nothing.
    dialog.selectFile(PathToQString(initial));

    auto file = RunFileDialog(dialog);
    if (file) lastFolder = file->parent_path();
    return file;
}

std::optional<std::filesystem::path> BrowseForFolder(QWidget* parent, const std::filesystem::path& start) {
    static std::filesystem::path lastFolder;
    // A given start is remembered even if the user then cancels.
    if (!start.empty()) lastFolder = start;

    QFileDialog dialog(parent, "Folder:");
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setLabelText(QFileDialog::FileName, "Folder:");
    if (!lastFolder.empty()) dialog.setDirectory(PathToQString(lastFolder));

    // This is the object name inside Qt's own dialog, so it depends on the option above. If it is
    // not found, the dialog still works, only without the path shown.
    if (auto* pathBox = dialog.findChild<QLineEdit*>("fileNameEdit")) {
        // With this id FindControl can find the box like a control from a Designer file.
        pathBox->setProperty("controlId", ID_FOLDER_PATH);
        const auto showFolder = [&dialog, pathBox] { pathBox->setText(dialog.directory().absolutePath()); };
        showFolder();
        pathBox->selectAll();
        // Queued, because the dialog empties the box just after this signal.
        QObject::connect(&dialog, &QFileDialog::directoryEntered, pathBox, showFolder, Qt::QueuedConnection);
    }

    auto folder = RunFileDialog(dialog);
    if (folder) lastFolder = *folder;
    return folder;
}

std::string PictureRefusal(const LoadedPicture& picture, std::string_view otherwise) {
    // The scans are tested first, so they give the reason if both flags are set. `otherwise` is
    // used only when neither is.
    if (picture.tooManyScans) return Format("The JPEG picture has more than %d scans", MOST_JPEG_SCANS);
    if (!picture.tooLarge) return std::string(otherwise);
    return Format("The picture of %d x %d pixels is too large for the memory", picture.width, picture.height);
}
