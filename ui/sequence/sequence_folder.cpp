/*
 * Translates between file names and numbered frames. FrameFile::In writes names such as
 * 00012_3.5e10.zvb and AsFrame reads them back, so the two must change together. ListFrames passes
 * a fresh listing of the folder through AsFrame, and FirstFreeFrameNumber builds on its result.
 * The recovery map's name starts with a letter, so it is never taken for a frame.
 */
#include "ui/sequence/sequence_folder.h"

#include <fnmatch.h>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "util/number_text.h"

namespace fs = std::filesystem;

namespace {

// Nine digits always leave room for the next number in an int.
constexpr std::size_t MAX_NUMBER_DIGITS = 9;

// None if the folder can't be read.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (std::error_code ignored; entry->is_regular_file(ignored)) files.push_back(entry->path());
    }
    return files;
}

std::optional<FrameFile> AsFrame(const fs::path& file) {
    const std::string name = file.stem();
    const std::size_t digits = name.find_first_not_of("0123456789");
    // A name that is empty or all digits gives npos, which the upper limit rejects too, so
    // name[digits] stays in range.
    if (digits == 0 || digits > MAX_NUMBER_DIGITS || name[digits] != '_') return std::nullopt;
    return FrameFile{LeadingInt(name), name.substr(name.rfind('_') + 1), file};
}

}  // namespace

FrameFile FrameFile::In(const fs::path& folder, int number, const std::string& zoomText) {
    return {number, zoomText, folder / Format("%05d_%s.zvb", number, zoomText.c_str())};
}

fs::path FrameFile::JpegPath() const {
    return fs::path(path).replace_extension(".jpg");
}

bool FrameFile::EndsSequence() const {
    return LeadingReal(zoomText) == 0;
}

std::vector<FrameFile> ListFrames(const fs::path& folder, std::string_view extension) {
    std::vector<FrameFile> frames;
    for (const fs::path& file : FilesIn(folder)) {
        if (file.extension() != extension) continue;
        if (const auto frame = AsFrame(file)) frames.push_back(*frame);
    }
    // Highest number first: the front is the outermost frame and the back the deepest. The path
    // settles equal numbers.
    std::sort(frames.begin(), frames.end(), [](const FrameFile& a, const FrameFile& b) {
        return std::tie(a.number, a.path) > std::tie(b.number, b.path);
    });
    return frames;
}

int FirstFreeFrameNumber(const fs::path& folder) {
    std::set<int> taken;
    for (const FrameFile& frame : ListFrames(folder)) taken.insert(frame.number);
    // Gaps are filled: with 1, 2 and 4 taken, the result is 3.
    int number = 1;
    while (taken.contains(number)) ++number;
    return number;
}

fs::path RecoveryMapPath(const fs::path& folder) {
    return folder / "recovery.zvb";
}

bool FileExists(const fs::path& pattern) {
    const std::vector<fs::path> files = FilesIn(pattern.has_parent_path() ? pattern.parent_path() : ".");
    const fs::path name = pattern.filename();
    return std::any_of(files.begin(), files.end(), [&](const fs::path& file) {
        // Plain equality comes first because a name with brackets, such as a[1].jpg, doesn't match
        // itself as a pattern.
        return file.filename() == name || fnmatch(name.c_str(), file.filename().c_str(), FNM_NOESCAPE) == 0;
    });
}
