#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/files.h"

namespace {

constexpr std::string_view SECTION = "SETTINGS";
// Three switches take a few dozen bytes; a larger file is no settings file of this program's.
constexpr std::uint64_t MAX_SIZE = 64 << 10;

std::filesystem::path SettingsPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::filesystem::path(QFile::encodeName(folder).toStdString()) / "zuvrak.ini";
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The mark that some editors put before the first line of a UTF-8 text.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

struct Lines {
    std::vector<std::string> lines;  // each without its line feed, a CR before it kept
    bool crlf = false;               // as the file's first line ends, so the lines written here end
    bool byteOrderMark = false;      // before the first line, where it is kept
};

// A settings file is read through the checks of every other file: a FIFO in its place or a file of gigabytes yields
// the defaults, as a missing file does.
std::optional<Lines> ReadLines(const std::filesystem::path& path) {
    const std::optional<std::string> file = ReadWholeFile(path, MAX_SIZE);
    if (!file) return std::nullopt;
    Lines read;
    std::string_view text = *file;
    read.byteOrderMark = text.starts_with(BYTE_ORDER_MARK);
    if (read.byteOrderMark) text.remove_prefix(BYTE_ORDER_MARK.size());
    const std::size_t firstEnd = text.find('\n');
    read.crlf = firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r';
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        read.lines.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    // A last line without its end gets the file's own when it is written back.
    if (read.crlf && !text.ends_with('\n') && !text.ends_with('\r')) read.lines.back() += '\r';
    return read;
}

// Where the key stands in the section, where the section's last line is, or neither.
struct Place {
    std::optional<std::size_t> key;
    std::optional<std::size_t> sectionEnd;  // the line after which a new key goes
    std::string_view value;
};

Place Find(const std::vector<std::string>& lines, std::string_view key) {
    Place place;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = Trimmed(lines[i]);
        if (line.starts_with('[') && line.ends_with(']')) {
            inSection = SameName(Trimmed(line.substr(1, line.size() - 2)), SECTION);
            if (inSection) place.sectionEnd = i;
            continue;
        }
        if (!inSection) continue;
        if (!line.empty()) place.sectionEnd = i;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !SameName(Trimmed(line.substr(0, equals)), key)) continue;
        place.key = i;
        place.value = Trimmed(line.substr(equals + 1));
    }
    return place;
}

// Its leading digits, as a number; none read as 0, and more than a number holds as the largest of their sign.
int LeadingInt(std::string_view text) {
    int value = 0;
    if (text.starts_with('+')) text.remove_prefix(1);
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        return text.starts_with('-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return value;
}

}  // namespace

bool ReadSetting(const char* key, bool fallback) {
    const std::optional<Lines> read = ReadLines(SettingsPath());
    if (!read) return fallback;
    const Place place = Find(read->lines, key);
    return place.key ? LeadingInt(place.value) != 0 : fallback;
}

void WriteSetting(const char* key, bool on) {
    const std::filesystem::path path = SettingsPath();
    std::error_code error;
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, error));
    std::optional<Lines> read = exists ? ReadLines(path) : std::make_optional<Lines>();
    if (!read) return;  // a file that can't be read isn't replaced
    std::vector<std::string>& lines = read->lines;

    const std::string_view end = read->crlf ? "\r" : "";
    std::string entry = std::string(key).append(on ? "=1" : "=0").append(end);
    const Place place = Find(lines, key);
    if (place.key) {
        lines[*place.key] = entry;
    } else if (place.sectionEnd) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*place.sectionEnd) + 1, entry);
    } else {
        lines.push_back(std::string(1, '[').append(SECTION).append("]").append(end));
        lines.push_back(entry);
    }

    std::string text(read->byteOrderMark ? BYTE_ORDER_MARK : "");
    for (const std::string& line : lines) text.append(line).append("\n");
    std::filesystem::create_directories(path.parent_path(), error);
    std::ignore = SaveFile(path, text);
}

std::filesystem::path UserStateFolder() {
    std::filesystem::path folder = qgetenv("XDG_STATE_HOME").toStdString();
    if (!folder.is_absolute()) folder = QDir::home().filesystemAbsolutePath() / ".local/state";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}
