#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "util/string_table.h"

// The keys and values of a location, palette or recovery file; see docs/file-formats.md. Of a key that occurs twice the
// first line counts.
class ParameterFile {
public:
    static std::optional<ParameterFile> Read(const std::filesystem::path& path);
    [[nodiscard]] bool Save(const std::filesystem::path& path) const;

    bool Has(std::string_view key) const { return m_table.FindRow(0, key) >= 0; }
    // Empty when the key is absent.
    const std::string& Text(std::string_view key) const { return m_table.GetRow(m_table.FindRow(0, key)).GetCell(1); }
    // The number that the value starts with, or 0.
    int Int(std::string_view key, int whenAbsent = 0) const;
    double Real(std::string_view key, double whenAbsent = 0) const;
    // At most MAX_KEY_COLORS.
    std::vector<ColorBGR> KeyColors() const;

    void Add(std::string_view key, std::string_view value);
    void Add(std::string_view key, int value) { Add(key, std::to_string(value)); }

private:
    StringTable m_table;
};
