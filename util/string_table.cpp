/*
 * Splits a text into rows of cells, joins them again, and sorts or searches them by column.
 * StringTable keeps a hash index of one column, which has to be named with BuildIndex before
 * Lookup can find anything. Added cells enter the index at once, while overwriting, deleting and
 * sorting only mark it dirty, and the next Lookup rebuilds it. A rebuild also ends a search that
 * was being continued, because row numbers may have moved.
 */
#include "util/string_table.h"

#include <algorithm>
#include <cmath>

#include "util/number_text.h"

namespace {

// ASCII only, whatever the locale.
unsigned char Lower(char c) {
    // Returned unsigned, so that bytes from 128 up sort after ASCII instead of before it.
    return 'A' <= c && c <= 'Z' ? c - 'A' + 'a' : c;
}

bool LessAsText(const std::string& a, const std::string& b) {
    return std::ranges::lexicographical_compare(a, b, {}, Lower, Lower);
}

bool LessAsNumber(const std::string& a, const std::string& b) {
    const auto number = [](const std::string& text) {
        const double value = LeadingReal(text);
        // A cell may read "nan", which compares false with everything and would break the ordering
        // that the sort relies on.
        return std::isnan(value) ? 0 : value;
    };
    return number(a) < number(b);
}

}  // namespace

std::uint32_t StringRow::Hash(std::string_view text) {
    constexpr std::uint32_t FACTOR = 217;
    std::uint32_t hash = 0;
    // Wraps modulo 2^32, and a byte from 128 up counts as negative. "ab" gives 97 * 217 + 98 =
    // 21147.
    for (const char c : text) hash = hash * FACTOR + static_cast<signed char>(c);
    return hash;
}

const std::string& StringRow::GetCell(int position) const {
    static const std::string empty;
    return HasCell(position) ? m_cells[position] : empty;
}

std::uint32_t StringRow::GetHash(int position) const {
    // A real cell can have this hash too, such as the single byte 0xFF, so it doesn't prove that
    // the cell is missing.
    return HasCell(position) ? Hash(m_cells[position]) : UINT32_MAX;
}

std::string StringRow::Join(std::string_view separator) const {
    std::string text;
    for (int i = 0; i < CellCount(); ++i) {
        if (i > 0) text += separator;
        text += m_cells[i];
    }
    return text;
}

bool StringRow::InsertCell(int position, std::string_view text) {
    if (position < 0) return false;
    m_cells.insert(m_cells.begin() + std::min(position, CellCount()), std::string(text));
    return true;
}

bool StringRow::SetCell(int position, std::string_view text) {
    if (!HasCell(position)) return false;
    m_cells[position] = text;
    return true;
}

bool StringRow::AppendToCell(int position, std::string_view text) {
    if (!HasCell(position)) return false;
    m_cells[position] += text;
    return true;
}

StringTable::StringTable(std::string_view text, std::string_view columnSeparator, std::string_view rowSeparator) {
    Parse(text, columnSeparator, rowSeparator);
}

void StringTable::Parse(std::string_view text, std::string_view columnSeparator, std::string_view rowSeparator) {
    int row = AddRow() - 1;
    std::size_t length = 0;  // of the cell that the rest of the text starts with
    while (length < text.size()) {
        const auto isAt = [&](std::string_view separator) {
            // Every text starts with an empty separator, so without the first test the loop would
            // add empty cells without end.
            return !separator.empty() && text.substr(length).starts_with(separator);
        };
        const bool endsRow = isAt(rowSeparator);
        if (!endsRow && !isAt(columnSeparator)) {
            ++length;
            continue;
        }
        AddCell(row, text.substr(0, length));
        text.remove_prefix(length + (endsRow ? rowSeparator : columnSeparator).size());
        length = 0;
        if (endsRow) row = AddRow() - 1;
    }
    if (!text.empty()) AddCell(row, text);
    // A text that ends with a row separator has opened one row too many. With "," and ";", "a,b;"
    // leaves just the row of a and b. An empty cell before a separator is kept, so "a,;" gives two
    // cells, but "a," gives one.
    if (CellCount(row) == 0) DeleteRow(row);
}

std::string StringTable::ToText(std::string_view columnSeparator, std::string_view rowSeparator) const {
    std::string text;
    for (const StringRow& row : m_rows) {
        if (row.CellCount() > 0) text.append(row.Join(columnSeparator)).append(rowSeparator);
    }
    std::ranges::replace(text, '\0', ' ');
    return text;
}

const StringRow& StringTable::GetRow(int row) const {
    static const StringRow empty;
    return HasRow(row) ? m_rows[row] : empty;
}

int StringTable::AddRow() {
    m_rows.emplace_back();
    return RowCount();
}

bool StringTable::AddCell(int row, std::string_view text) {
    if (!HasRow(row)) return false;
    StringRow& cells = m_rows[row];
    cells.AddCell(text);
    m_maxCellCount = std::max(m_maxCellCount, cells.CellCount());
    // A new cell is the last of its row, so its position is the count less one. If the index is
    // dirty the entry does no harm, as the rebuild starts from nothing.
    if (cells.CellCount() - 1 == m_indexColumn) m_index[cells.GetHash(m_indexColumn)].push_back(row);
    return true;
}

bool StringTable::SetCell(int row, int column, std::string_view text) {
    // The row is still filed under the hash of the old text.
    m_indexDirty |= column == m_indexColumn;
    return HasRow(row) && m_rows[row].SetCell(column, text);
}

bool StringTable::AppendToCell(int row, int column, std::string_view text) {
    m_indexDirty |= column == m_indexColumn;
    return HasRow(row) && m_rows[row].AppendToCell(column, text);
}

bool StringTable::DeleteRow(int row) {
    if (!HasRow(row)) return false;
    m_rows.erase(m_rows.begin() + row);
    // The rows after it have moved up by one, so their numbers in the index no longer hold.
    m_indexDirty = true;
    return true;
}

void StringTable::Clear() {
    m_rows.clear();
    // With no rows left this empties the index but keeps its column, so rows added later are
    // indexed again.
    BuildIndex(m_indexColumn);
}

void StringTable::Sort(int column, bool descending, bool numeric, int first, int last) {
    if (!HasRow(last)) last = RowCount() - 1;
    if (first < 0 || first >= last) return;
    const auto less = numeric ? LessAsNumber : LessAsText;
    std::stable_sort(m_rows.begin() + first, m_rows.begin() + last + 1, [&](const StringRow& a, const StringRow& b) {
        // Descending swaps the operands; negating the result would put equal rows before each
        // other and lose their order. A row without the column sorts as an empty text, or as 0.
        return descending ? less(b.GetCell(column), a.GetCell(column)) : less(a.GetCell(column), b.GetCell(column));
    });
    m_indexDirty = true;
}

bool StringTable::Holds(int row, int column, std::string_view text) const {
    // The row must exist. HasCell keeps a missing cell, which GetCell gives as empty, from
    // matching an empty text.
    return m_rows[row].HasCell(column) && m_rows[row].GetCell(column) == text;
}

int StringTable::FindRow(int column, std::string_view text) const {
    for (int row = 0; row < RowCount(); ++row) {
        if (Holds(row, column, text)) return row;
    }
    return -1;
}

void StringTable::BuildIndex(int column) {
    m_index.clear();
    for (int row = 0; row < RowCount(); ++row) {
        if (m_rows[row].HasCell(column)) m_index[m_rows[row].GetHash(column)].push_back(row);
    }
    m_indexColumn = column;
    m_lastFound = -1;
    m_indexDirty = false;
}

int StringTable::Lookup(const StringTableKey& key) {
    if (key.column != m_indexColumn) return -1;
    if (m_indexDirty) BuildIndex(m_indexColumn);
    const bool continued = key.row != -1;
    // Only the row found last can be continued from, and after a rebuild not even that one.
    if (continued && key.row != m_lastFound) return -1;

    m_lastFound = -1;
    const auto bucket = m_index.find(StringRow::Hash(key.text));
    if (bucket == m_index.end()) return -1;
    const std::vector<int>& rows = bucket->second;
    // Different texts can share a hash, so the text itself is compared too. A continued search
    // starts at the entry of key.row and steps over it: with rows 2, 5 and 9 in the bucket and
    // key.row 5, only 9 is tried.
    const auto found = std::find_if(continued ? std::ranges::find(rows, key.row) : rows.begin(), rows.end(),
                                    [&](int row) { return row != key.row && Holds(row, key.column, key.text); });
    if (found != rows.end()) m_lastFound = *found;
    return m_lastFound;
}

std::optional<std::size_t> FindNoCase(std::string_view haystack, std::string_view needle) {
    const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                   [](char a, char b) { return Lower(a) == Lower(b); });
    // std::search finds an empty needle at the very start, so that case is turned away here.
    if (needle.empty() || found == haystack.end()) return std::nullopt;
    return found - haystack.begin();
}
