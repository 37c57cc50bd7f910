/*
 * Checks the reading of JSON documents into named tables of text cells, and the access to those
 * tables. Create takes the sheets in order and splits each row text at its commas into trimmed
 * cells; the tables are then read, written and walked by column x and row y, counted from zero.
 * Rows may differ in length, so most cases concern what lies outside a row. A last test sends
 * random rows through the whole path and compares them with the cells they were built from.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CommonSheetData.h"

using Row = CommonSheetData::TableData::Row;

namespace {

// A document of one sheet "S" whose rows are the given JSON string literals.
std::string OneSheet(const std::vector<std::string>& json_rows) {
    // The rows are pasted in unchanged, so callers must pass them already quoted and escaped.
    std::string doc = R"({"data_list":[{"name":"S","data":[)";
    for (std::size_t i = 0; i < json_rows.size(); ++i) doc += (i ? "," : "") + json_rows[i];
    return doc + "]}]}";
}

// Fills a table directly, without JSON or trimming, so the access tests depend on nothing else and
// can use ragged or empty rows.
CommonSheetData::TableData Table(std::vector<Row> rows) {
    CommonSheetData::TableData t;
    t.table = std::move(rows);
    return t;
}

}  // namespace

// A row with n commas gives n + 1 cells: ",," gives three empty ones, and the empty text still
// gives one.
TEST(CommonSheetDataTest, RowTextsSplitAtEveryCommaAndTrimCells) {
    struct Case {
        const char* text;
        Row cells;
    };
    const Case cases[] = {
        {"  a ,\t b c \r\n, d  ", {"a", "b c", "d"}},
        {",,", {"", "", ""}},
        {"word,", {"word", ""}},
        {"", {""}},
        // Unicode white space (ideographic space, NBSP, em space, line separator) trims too;
        // the zero-width space is no white space and stays.
        {"\u3000敵1\u00A0,\u2003味方\u2028,\u200Bx", {"敵1", "味方", "\u200Bx"}},
        {"\u3000\u3000", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CommonSheetData::SplitRow(c.text), c.cells);
    }
}

// A sheet without "data" exists with height 0, and one without "name" is stored under the empty
// name. The leading space in " ,1, 2 " becomes an empty first cell, which keeps the later columns
// in place.
TEST(CommonSheetDataTest, CreateReadsSheetsInDocumentOrder) {
    CommonSheetData sheets;
    ASSERT_TRUE(sheets.Create(R"({"data_list":[
        {"name":"Sheet2","data":[" ,1, 2 ", "3,敵1"]},
        {"name":"Sheet3"},
        {"data":["x"]}]})"));
    EXPECT_EQ(sheets.GetSheetNameList(), (std::vector<std::string>{"Sheet2", "Sheet3", ""}));
    const auto* s2 = sheets.GetTableData("Sheet2");
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->name, "Sheet2");
    EXPECT_EQ(s2->table, (std::vector<Row>{{"", "1", "2"}, {"3", "敵1"}}));
    ASSERT_NE(sheets.GetTableData("Sheet3"), nullptr);
    EXPECT_EQ(sheets.GetTableData("Sheet3")->GetHeight(), 0);
    EXPECT_EQ(sheets.GetTableData("sheet2"), nullptr);   // names match case-sensitively
    ASSERT_NE(sheets.GetTableData(""), nullptr);
}

// The cases cover text that is no JSON, a cut-off document, and valid JSON with a wrong type at
// the root, the list, the name or a row.
TEST(CommonSheetDataTest, UnreadableTextLeavesNoSheets) {
    const char* bad[] = {"", "not json", "[1,2]", R"({"data_list":{}})", R"({"data_list":[{"name":3}]})",
                         R"({"data_list":[{"name":"a","data":[1]}]})", R"({"data_list":[)"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        CommonSheetData sheets;
        // A good document is loaded first, so the checks below prove that a failed read also drops
        // the earlier sheets.
        ASSERT_TRUE(sheets.Create(OneSheet({"\"a\""})));
        EXPECT_FALSE(sheets.Create(text));
        EXPECT_TRUE(sheets.GetSheetNameList().empty());
        EXPECT_EQ(sheets.GetTableData("S"), nullptr);
    }
}

// A missing list counts as a readable document with no sheets, whereas a list of the wrong type
// makes Create return false.
TEST(CommonSheetDataTest, DocumentWithoutDataListHasNoSheets) {
    CommonSheetData sheets;
    EXPECT_TRUE(sheets.Create(R"({"other":1})"));
    EXPECT_TRUE(sheets.GetSheetNameList().empty());
}

TEST(CommonSheetDataTest, SecondCreateReplacesTheFirst) {
    CommonSheetData sheets;
    ASSERT_TRUE(sheets.Create(R"({"data_list":[{"name":"A","data":["1"]}]})"));
    ASSERT_TRUE(sheets.Create(R"({"data_list":[{"name":"B","data":["2"]}]})"));
    EXPECT_EQ(sheets.GetSheetNameList(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(sheets.GetTableData("A"), nullptr);
}

// Sheets are stored as they are read: A and B are in place when the second A throws, and C is
// never reached. The first A keeps its data.
TEST(CommonSheetDataTest, DuplicateSheetNameThrowsAndKeepsEarlierSheets) {
    CommonSheetData sheets;
    EXPECT_THROW(sheets.Create(R"({"data_list":[
        {"name":"A","data":["first"]}, {"name":"B"}, {"name":"A","data":["second"]}, {"name":"C"}]})"),
                 std::invalid_argument);
    EXPECT_EQ(sheets.GetSheetNameList(), (std::vector<std::string>{"A", "B"}));
    ASSERT_NE(sheets.GetTableData("A"), nullptr);
    EXPECT_EQ(sheets.GetTableData("A")->GetData(0, 0), "first");
    EXPECT_EQ(sheets.GetTableData("C"), nullptr);
}

TEST(CommonSheetDataTest, GetDataHeightAndWidthOverRaggedRows) {
    const auto t = Table({{"a", "b", "c"}, {"0", "1", "2", "3", "4"}, {"z"}});
    EXPECT_EQ(t.GetHeight(), 3);
    EXPECT_EQ(t.GetWidth(), 5);
    // The column comes first: column 4 of row 1 holds "4", while row 2 has a single cell, so the
    // same column there reads as empty. Width is that of the longest row.
    EXPECT_EQ(t.GetData(4, 1), "4");
    EXPECT_EQ(t.GetData(4, 2), "");
    EXPECT_EQ(t.GetData(0, 3), "");
    EXPECT_EQ(t.GetData(-1, 0), "");
    EXPECT_EQ(t.GetData(0, -1), "");
    EXPECT_EQ(Table({}).GetWidth(), 0);
}

TEST(CommonSheetDataTest, SetDataGrowsOnlyTheRowItWrites) {
    auto t = Table({});
    // Writing column 2 of row 4 adds rows 0 to 4 and pads only row 4, to three cells. The rows
    // before it stay without cells.
    t.SetData(2, 4, "x");
    EXPECT_EQ(t.table, (std::vector<Row>{{}, {}, {}, {}, {"", "", "x"}}));
    t.SetData(0, 1, "y");
    EXPECT_EQ(t.table[1], (Row{"y"}));
    EXPECT_EQ(t.table[4].size(), 3u);
    // Negative positions are ignored: the height stays 5 and row 0 stays empty.
    t.SetData(-1, 0, "no");
    t.SetData(0, -1, "no");
    EXPECT_EQ(t.GetHeight(), 5);
    EXPECT_TRUE(t.table[0].empty());
}

TEST(CommonSheetDataTest, EachAndEachYStopAtFirstFalse) {
    const auto t = Table({{"a", "b"}, {"c"}});
    std::vector<std::string> seen;
    t.Each([&](int x, int y, const std::string& s) {
        seen.push_back(std::to_string(x) + std::to_string(y) + s);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"00a", "10b", "01c"}));

    seen.clear();
    t.Each([&](int x, int y, const std::string& s) {
        seen.push_back(std::to_string(x) + std::to_string(y) + s);
        // False at column 1 of row 0 ends the whole walk, not just the row, so "01c" is not
        // visited.
        return !(x == 1 && y == 0);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"00a", "10b"}));

    auto u = Table({{"a"}, {"b"}, {"c"}});
    std::vector<int> rows;
    u.EachY([&](int y, Row& row) {
        rows.push_back(y);
        row.push_back("visited");   // the row itself, not a copy
        // True for row 0 and false for row 1, so row 1 is still visited and changed before the
        // walk ends; row 2 is left alone.
        return y < 1;
    });
    EXPECT_EQ(rows, (std::vector<int>{0, 1}));
    EXPECT_EQ(u.GetData(1, 1), "visited");
    EXPECT_EQ(u.GetData(1, 2), "");

    // An exception from the visitor passes through to the caller.
    EXPECT_THROW(t.Each([](int, int, const std::string&) -> bool { throw std::runtime_error("visitor"); }),
                 std::runtime_error);
}

// Random rows of any width with random cells (commas, Unicode white space, Japanese text)
// must read back as the trimmed cells they were built from.
TEST(CommonSheetDataTest, GeneratedRowsReadBackCellByCell) {
    // No piece holds a comma or has white space at its ends, so a cell built from them is exactly
    // what splitting and trimming must return. The quote and backslash exercise the JSON escapes.
    const std::vector<std::string> pieces = {"a", "Z", "9", "敵", "味方", "border", "é", "\U0001F600", "-", "\\", "\""};
    const std::vector<std::string> spaces = {" ", "\t", "\n", "\r", "\u3000", "\u00A0", "\u2003", "\u2029", "\u0085"};
    // The fixed seed gives the same rows on each run, so a failing round can be repeated.
    std::mt19937 rng(12345);
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    // Tab, newline and carriage return are the only control characters below 0x20 in the lists, so
    // they are the only ones escaped; the bytes of longer UTF-8 characters pass through unchanged.
    auto json_escape = [](const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') out += '\\', out += c;
            else if (c == '\n') out += "\\n";
            else if (c == '\r') out += "\\r";
            else if (c == '\t') out += "\\t";
            else out += c;
        }
        return out + "\"";
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<Row> expected;
        std::vector<std::string> json_rows;
        const int height = static_cast<int>(rng() % 8);
        for (int y = 0; y < height; ++y) {
            // At least one cell, because a row of none would be written as the empty text and read
            // back as one empty cell.
            const int width = 1 + static_cast<int>(rng() % 9);
            Row cells;
            std::string text;
            for (int x = 0; x < width; ++x) {
                std::string core;   // inner text: may hold white space between pieces
                const int n = static_cast<int>(rng() % 4);
                for (int k = 0; k < n; ++k) {
                    // White space goes only between two pieces, never first or last in the cell,
                    // so trimming must leave it alone. With n at 0 the cell is empty, and any
                    // white space around it must vanish.
                    if (k) core += (rng() % 2) ? pick(spaces) : "";
                    core += pick(pieces);
                }
                std::string lead, trail;
                for (int k = static_cast<int>(rng() % 3); k > 0; --k) lead += pick(spaces);
                for (int k = static_cast<int>(rng() % 3); k > 0; --k) trail += pick(spaces);
                text += (x ? "," : "") + lead + core + trail;
                cells.push_back(core);
            }
            expected.push_back(cells);
            json_rows.push_back(json_escape(text));
        }
        CommonSheetData sheets;
        ASSERT_TRUE(sheets.Create(OneSheet(json_rows))) << round;
        const auto* t = sheets.GetTableData("S");
        ASSERT_NE(t, nullptr);
        // Compares whole tables, so a wrong number of rows or cells fails as well as a wrong text.
        ASSERT_EQ(t->table, expected) << "round " << round;
    }
}
