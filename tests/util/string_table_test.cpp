/*
 * Checks StringTable from parsing through editing and sorting to searching, mostly by comparing
 * its text form, and FindNoCase on its own.
 */
#include "util/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(StringTable, SplitsAtSeparators) {
    // The expected cells have "|" between cells and "/" after each row. A separator at the very
    // end adds no empty cell or row, a doubled one does, and an empty column separator leaves each
    // row as one cell.
    const struct {
        const char *text, *column, *row, *cells;
    } cases[] = {
        {"a: b\r\nc: d:e\r\n", ": ", "\r\n", "a|b/c|d:e/"},
        {"a::b\r\n\r\nc", ":", "\r\n", "a||b//c/"},
        {"x,y,", "", ",", "x/y/"},
        {"k:", ":", "", "k/"},
        {"a--b-c", "-", "--", "a/b|c/"},
        {"\"a,b\"", ",", "", "\"a|b\"/"},
        {"", ":", "\n", ""},
    };
    for (const auto& c : cases) {
        const StringTable table(c.text, c.column, c.row);
        EXPECT_EQ(table.ToText("|", "/"), c.cells) << c.text;
        EXPECT_EQ(table.RowCount(), std::ranges::count(std::string_view(c.cells), '/')) << c.text;
    }
}

TEST(StringTable, EditsCellsAndRefusesBadPositions) {
    StringTable table("a,b,c;d;e", ",", ";");
    EXPECT_EQ(table.AddRow(), 4);
    // The NUL among the two appended characters shows up as a space in the text below.
    EXPECT_TRUE(table.SetCell(1, 0, "D") && table.AppendToCell(1, 0, {"\0x", 2}) && table.AddIntCell(2, -5));
    EXPECT_TRUE(table.DeleteRow(0));
    // Rows 0 to 2 are left, and row 0 has a single cell, so each of these positions is just
    // outside the table.
    EXPECT_FALSE(table.AddCell(3, "x") || table.SetCell(0, 1, "x") || table.AppendToCell(-1, 0, "x") ||
                 table.DeleteRow(3));
    EXPECT_EQ(table.ToText(": ", "\n"), "D x\ne: -5\n");
    // Row -1 asks for the cells of all rows: 1 + 2 + 0.
    EXPECT_EQ(table.CellCount(-1), 3);
    EXPECT_EQ(table.GetRow(9).GetCell(-1), "");

    StringRow row = table.GetRow(1);
    EXPECT_TRUE(row.InsertCell(1, "mid") && row.InsertCell(99, "end") && !row.InsertCell(-1, "x"));
    EXPECT_EQ(row.Join("+"), "e+mid+-5+end");
}

TEST(StringTable, SortsStably) {
    // Letters compare without case, and equal rows keep their order even when descending: b stays
    // before B. As numbers, x and nan both count as 0. The range includes its last row, and -1
    // stands for the end.
    const struct {
        const char* rows;
        bool descending, numeric;
        int first, last;
        const char* sorted;
    } cases[] = {
        {"Ab,b,aa,B,_x,", false, false, 0, -1, "_x,aa,Ab,b,B,"},
        {"Ab,b,aa,B,_x,", true, false, 0, -1, "b,B,Ab,aa,_x,"},
        {"10,9,x,1.5,nan,-1,", false, true, 0, -1, "-1,x,nan,1.5,9,10,"},
        {"d,c,b,a,", false, false, 1, 2, "d,b,c,a,"},
        {"b,a,", false, false, 5, 9, "b,a,"},
    };
    for (const auto& c : cases) {
        StringTable table(c.rows, "", ",");
        table.Sort(0, c.descending, c.numeric, c.first, c.last);
        EXPECT_EQ(table.ToText("", ","), c.sorted);
    }
}

TEST(StringTable, SearchesFollowEveryChange) {
    StringTable table("1:b,2:a,3:b,4", ":", ",");
    EXPECT_EQ(table.FindRow(1, "b"), 0);
    // Row 3 has no cell in column 1, and a missing cell doesn't match the empty text.
    EXPECT_EQ(table.FindRow(1, ""), -1);
    // Lookup finds nothing in a column before BuildIndex has been called for it.
    EXPECT_EQ(table.Lookup({1, "b"}), -1);

    table.BuildIndex(1);
    const auto rowsWith = [&](std::string_view text) {
        std::string rows;
        // The third value is the row found last, from which the search goes on.
        for (int row = table.Lookup({1, text}); row >= 0; row = table.Lookup({1, text, row})) {
            rows += std::to_string(row);
        }
        return rows;
    };
    EXPECT_EQ(rowsWith("b"), "02");
    EXPECT_EQ(table.Lookup({1, "b", 0}), -1) << "row 0 is not where the last search stopped";
    table.AddCell(3, "b");
    EXPECT_EQ(rowsWith("b"), "023");
    table.SetCell(0, 1, "c");
    EXPECT_EQ(rowsWith("c"), "0");
    table.DeleteRow(1);
    EXPECT_EQ(rowsWith("b"), "12");
    table.Sort(1, false, false);
    EXPECT_EQ(rowsWith("b"), "01");
    table.Clear();
    EXPECT_EQ(rowsWith("b"), "");

    // Two texts with the same hash make sure that Lookup compares the texts too. The index also
    // outlasts Clear and Parse, as it isn't built again.
    ASSERT_EQ(StringRow::Hash("ax"), StringRow::Hash("b\x9F"));
    table.Parse("1:ax,2:b\x9F", ":", ",");
    EXPECT_EQ(rowsWith("b\x9F"), "1");
}

TEST(FindNoCase, GivesTheFirstPosition) {
    EXPECT_EQ(FindNoCase("Hello World world", "WORLD"), 6U);
    EXPECT_EQ(FindNoCase("Hello Worl", "WORLD"), std::nullopt);
    EXPECT_EQ(FindNoCase("Hello", ""), std::nullopt);
}

}  // namespace
