#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A list of texts. A cell may hold any bytes. Changes at a bad position do nothing and return false.
class StringRow {
public:
    static std::uint32_t Hash(std::string_view text);

    int CellCount() const { return static_cast<int>(m_cells.size()); }
    bool HasCell(int position) const { return 0 <= position && position < CellCount(); }
    // Empty for a bad position.
    const std::string& GetCell(int position) const;
    // All bits set for a bad position.
    std::uint32_t GetHash(int position) const;
    std::string Join(std::string_view separator) const;

    void AddCell(std::string_view text) { m_cells.emplace_back(text); }
    void AddIntCell(int value) { m_cells.push_back(std::to_string(value)); }
    // A position beyond the last cell appends.
    bool InsertCell(int position, std::string_view text);
    bool SetCell(int position, std::string_view text);
    bool AppendToCell(int position, std::string_view text);
    void Free() { m_cells.clear(); }

private:
    std::vector<std::string> m_cells;
};

struct StringTableKey {
    int column = 0;
    std::string_view text;
    int row = -1;  // -1 starts a search; the row that the last lookup gave continues it
};

// Rows of text cells: the reader and writer of the program's text formats. Changes to a bad row or cell do nothing and
// return false; searches give -1 when they find nothing.
class StringTable {
public:
    StringTable() = default;
    StringTable(std::string_view text, std::string_view columnSeparator, std::string_view rowSeparator);

    // Appends the rows of a text. An empty separator never matches, and where both match the row separator wins.
    void Parse(std::string_view text, std::string_view columnSeparator, std::string_view rowSeparator);
    // Every row that has cells, ended by the row separator. A NUL byte in a cell is written as a space.
    std::string ToText(std::string_view columnSeparator, std::string_view rowSeparator) const;

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // Row -1 gives the most cells that any row has had.
    int CellCount(int row) const { return row == -1 ? m_maxCellCount : GetRow(row).CellCount(); }
    // An empty row for a bad number.
    const StringRow& GetRow(int row) const;

    // Returns the new number of rows.
    int AddRow();
    bool AddCell(int row, std::string_view text);
    bool AddIntCell(int row, int value) { return AddCell(row, std::to_string(value)); }
    bool SetCell(int row, int column, std::string_view text);
    bool AppendToCell(int row, int column, std::string_view text);
    bool DeleteRow(int row);
    void Clear();

    // Sorts the rows first..last (-1: to the end) by their leading numbers, or as texts without regard to case.
    // Rows with equal keys keep their order.
    void Sort(int column, bool descending, bool numeric, int first = 0, int last = -1);

    // The first row whose cell in that column is the text.
    int FindRow(int column, std::string_view text) const;
    // Lookup searches only the column named here. The index follows every later change.
    void BuildIndex(int column);
    int Lookup(const StringTableKey& key);

private:
    bool HasRow(int row) const { return 0 <= row && row < RowCount(); }
    bool Holds(int row, int column, std::string_view text) const;

    std::vector<StringRow> m_rows;
    int m_maxCellCount = 0;

    std::unordered_map<std::uint32_t, std::vector<int>> m_index;  // row numbers by the hash of their cell
    int m_indexColumn = -1;
    int m_lastFound = -1;
    bool m_indexDirty = false;
};

// Where the needle first occurs, without regard to case. An empty needle occurs nowhere.
std::optional<std::size_t> FindNoCase(std::string_view haystack, std::string_view needle);
