/*
 * Feeds map documents, built as JSON text, to the map checker and compares its report with the
 * wording a designer would read. Small helpers assemble sheets into a document, and the report's
 * problems are joined into lines in which the tables of cases look for their expected text.
 * Problems that stop a stage must make the map unplayable, while ignored cells and warnings must
 * leave it playable. The last test puts the game's own map file through the same check.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mapcheck/MapCheck.h"
#include "stage/MapDataReader.h"

using mapcheck::CheckMapData;
using mapcheck::FormatProblem;
using mapcheck::MAP_REPORT;

namespace {

// A map sheet: the header row "d,-2,-1,0,+1,+2" on top, then the given rows.
std::string Sheet(const std::string& name, const std::vector<std::string>& rows) {
    // Names and rows are pasted in without JSON escaping, so a text with quotes or backslashes has
    // to be escaped by the caller. The header takes row 1, so the first given row is row 2: in
    // "1,,敵1,,," the enemy stands in C2.
    std::string json = "{\"name\":\"" + name + "\",\"data\":[\"d,-2,-1,0,+1,+2\"";
    for (const std::string& row : rows) json += ",\"" + row + "\"";
    return json + "]}";
}

std::string Doc(const std::vector<std::string>& sheets) {
    std::string json = "{\"data_list\":[";
    for (std::size_t i = 0; i < sheets.size(); ++i) json += (i ? "," : "") + sheets[i];
    return json + "]}";
}

// A sound Sheet3 to go beside the sheet under test, so that the problem reported comes from that
// sheet and not from a lack of the other map.
const std::string kGood = Sheet("Sheet3", {"2,,敵1,,,", "1,,,,味方,", "0,,,,,"});

// Each problem ends with a newline, which lets a case ask for the end of a line as well as for its
// words.
std::string Lines(const MAP_REPORT& report) {
    std::string text;
    for (const auto& p : report.problems) text += FormatProblem(p) + "\n";
    return text;
}

}  // namespace

TEST(MapCheckTest, CellNamesAreTheSpreadsheetsOwn) {
    struct Case {
        int x, y;
        const char* name;
    };
    // Both indices count from 0. One letter covers columns 0 to 25, two letters the next 26 x 26 =
    // 676, up to 701, and 702 is the first with three. The cases stand on both sides of these
    // steps.
    for (const Case c : {Case{0, 0, "A1"}, Case{3, 11, "D12"}, Case{25, 0, "Z1"}, Case{26, 9, "AA10"},
                         Case{27, 0, "AB1"}, Case{701, 0, "ZZ1"}, Case{702, 0, "AAA1"}})
        EXPECT_EQ(mapcheck::CellName(c.x, c.y), c.name);
}

// Each file that stops a stage names its problem (with the cell where there is one) and is
// not playable.
TEST(MapCheckTest, FilesThatStopAStageNameTheirProblem) {
    // The 1 followed by kMaxColumns commas makes one cell more than the limit. The expected line
    // spells out 65 and 64, so it has to change together with that constant.
    std::string many_columns = "1";
    for (int x = 0; x < MapDataReader::kMaxColumns; ++x) many_columns += ",";
    struct Case {
        const char* what;
        std::string text;
        const char* line;   // one of the report's lines
    };
    // The truncated text keeps 40 bytes, up to the quote that opens the header row, so the error
    // is at column 41. "missing Sheet2" ends in a newline to prove that no similar name is
    // suggested after it. Sheets are counted from 1: with Sheet2 first, the two copies of Sheet3
    // are 2 and 3.
    const Case cases[] = {
        {"truncated", Doc({kGood}).substr(0, 40), "not JSON: parse error at line 1, column 41"},
        {"text after a NUL byte", Doc({Sheet("Sheet2", {"1,,敵1,,,"}), kGood}) + std::string(1, '\0') + " garbage {{{",
         "a NUL byte, which JSON text never holds"},
        {"not an object", "[1, 2]", "not a document of sheets: top level is list, not an object"},
        {"rows not texts", "{\"data_list\":[{\"name\":\"Sheet2\",\"data\":[1]}]}",
         "not a document of sheets: data_list[0].data[0]: expected text, got integer"},
        {"missing Sheet2", Doc({kGood}), "no sheet \"Sheet2\"\n"},   // the other map sheet is no near miss
        {"misspelt Sheet2", Doc({Sheet("sheet2", {"1,,敵1,,,"}), kGood}),
         "no sheet \"Sheet2\"; there is a sheet \"sheet2\""},
        {"repeated sheet", Doc({Sheet("Sheet2", {"1,,敵1,,,"}), kGood, kGood}),
         "repeated sheet name \"Sheet3\" (sheets 2 and 3)"},
        {"empty map", Doc({Sheet("Sheet2", {"1,,敵1,,,"}), "{\"name\":\"Sheet3\",\"data\":[\"\"]}"}),
         "sheet \"Sheet3\" is empty"},
        {"headers only", Doc({Sheet("Sheet2", {"1,,,,,", "0,,,,,"}), kGood}),
         "sheet \"Sheet2\" has no data cells, only its header row and column"},
        {"too many columns", Doc({Sheet("Sheet2", {many_columns}), kGood}),
         "sheet \"Sheet2\" row 2 has 65 cells, at most 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MAP_REPORT report = CheckMapData(c.text);
        EXPECT_FALSE(report.Playable());
        // Only a part of the report has to match, so a file may have further problems; the whole
        // report is printed on failure.
        EXPECT_NE(Lines(report).find(c.line), std::string::npos) << Lines(report);
    }
    // The NUL's place is named: the text before it is a whole document.
    const std::string nul = Doc({kGood}) + std::string(1, '\0') + "{";
    // Columns count from 1 and in bytes: a document of n bytes has the NUL at column n + 1, even
    // though its Japanese words take several bytes a character.
    EXPECT_NE(Lines(CheckMapData(nul)).find("column " + std::to_string(Doc({kGood}).size() + 1) + ": a NUL byte"),
              std::string::npos);
}

// What the game ignores or plays off the road is named cell by cell, in its class, and leaves
// the file playable.
TEST(MapCheckTest, IgnoredCellsAndWarningsNameTheirCellAndKeepTheMapPlayable) {
    using mapcheck::SEVERITY;
    struct Case {
        const char* what;
        std::string text;
        SEVERITY severity;
        const char* line;
    };
    // Lanes follow from the column's place, as the header has no label that far out: column D is
    // lane 0, so I, five further, is +5 and H is +4. Words are matched by exact case, which is why
    // "Border" is unknown. The sheets that need another header row are written out by hand,
    // because Sheet() always adds its own.
    const Case cases[] = {
        {"unknown word", Doc({Sheet("Sheet2", {"2,,,Border,,", "1,,敵1,,,"}), kGood}), SEVERITY::IGNORED,
         "Sheet2 D2 (row 2, column 4): unknown cell text \"Border\"; nearest known word \"border\"; ignored"},
        {"unknown Japanese word", Doc({Sheet("Sheet2", {"1,,味力,,,", "0,,敵1,,,"}), kGood}), SEVERITY::IGNORED,
         "Sheet2 C2 (row 2, column 3): unknown cell text \"味力\"; nearest known word \"味方\"; ignored"},
        {"enemy without template", Doc({Sheet("Sheet2", {"3,,,,,", "2,,,,敵3,", "1,,敵1,,,"}), kGood}),
         SEVERITY::IGNORED, "Sheet2 E3 (row 3, column 5): enemy key \"敵3\" has no template (known: 敵1, 敵2); ignored"},
        {"enemy in the header row", Doc({"{\"name\":\"Sheet2\",\"data\":[\"d,敵1,-1\",\"1,,敵2\"]}", kGood}),
         SEVERITY::IGNORED, "Sheet2 B1 (row 1, column 2): \"敵1\" is in the header row and is ignored"},
        {"ally in the header column", Doc({Sheet("Sheet2", {"1,,敵2,,,", "味方,,,,,"}), kGood}), SEVERITY::IGNORED,
         "Sheet2 A3 (row 3, column 1): \"味方\" is in the header column and is ignored"},
        {"enemy beyond the lanes", Doc({Sheet("Sheet2", {"2,,敵1,,,,,,敵2", "1,,,,,,,味方,"}), kGood}),
         SEVERITY::WARNING, "Sheet2 I2 (row 2, column 9): \"敵2\" is placed in lane +5, 9 units beyond the road's edge"},
        {"ally beyond the lanes", Doc({Sheet("Sheet2", {"2,,敵1,,,,,,敵2", "1,,,,,,,味方,"}), kGood}),
         SEVERITY::WARNING, "Sheet2 H3 (row 3, column 8): \"味方\" is placed in lane +4"},
        {"narrow sheet", Doc({"{\"name\":\"Sheet2\",\"data\":[\"d,-2,-1\",\"1,,敵2\"]}", kGood}),
         SEVERITY::WARNING, "sheet \"Sheet2\" has 2 lane columns after its header column; the road has 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MAP_REPORT report = CheckMapData(c.text);
        EXPECT_TRUE(report.Playable()) << Lines(report);
        bool b_found = false;
        for (const auto& p : report.problems)
            if (FormatProblem(p).find(c.line) != std::string::npos) b_found = p.severity == c.severity;
        EXPECT_TRUE(b_found) << Lines(report);
    }
}

// A cell's or a sheet's text reaches the terminal escaped: no escape sequence, no raw byte
// that is no UTF-8.
TEST(MapCheckTest, ControlCharactersAndInvalidBytesArePrintedEscaped) {
    // The control characters are written as JSON escapes, so the document is valid and they only
    // come into being when the cells are decoded. The sheet is written by hand to hold these
    // escapes and the quote and backslash of the third cell.
    const std::string text = Doc({"{\"name\":\"Sheet2\",\"data\":[\"d,-2,-1,0,+1,+2\",\"1,,\\u001b]0;owned\\u0007\\u001b[2J,"
                                  "\\u009b,a\\\"b\\\\,,\"]}",
                                  kGood});
    const std::string lines = Lines(CheckMapData(text));
    EXPECT_NE(lines.find("\"\\x1b]0;owned\\x07\\x1b[2J\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"\\x9b\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"a\\\"b\\\\\""), std::string::npos) << lines;
    // The cast matters where char is signed: the bytes of Japanese text would be negative there
    // and fail the comparison.
    for (const char c : lines) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    // U+009B is the bytes C2 9B in UTF-8. It is valid text but still a control character, so it
    // must not come out raw.
    EXPECT_EQ(lines.find("\xC2\x9B"), std::string::npos);
    // The byte ff can't begin a character, and c3 needs a continuation byte that "(" is not, so c3
    // alone is escaped and the bracket stays. The valid 敵 passes unchanged, while the delete
    // character 7f is escaped.
    EXPECT_EQ(MapDataReader::Escape("ok 敵1 \xff\xC3(\x7f"), "ok 敵1 \\xff\\xc3(\\x7f");
}

// Labels in the header lines (distances, lane names) and notes sheets are the designer's
// business: nothing to report.
TEST(MapCheckTest, TidyMapIsPlayableAndSummedUp) {
    const std::string text =
        Doc({Sheet("Sheet2", {"4,border,敵1,,敵2,border", "3,,,味方,,", "2,,敵1,,,", "1,,,,,", "0,,,,,"}), kGood,
             "{\"name\":\"Notes\",\"data\":[\"anything, even 敵9\"]}"});
    const MAP_REPORT report = CheckMapData(text);
    EXPECT_TRUE(report.problems.empty()) << Lines(report);
    ASSERT_EQ(report.summaries.size(), 2u);
    // The 6 rows include the header. 敵1 stands in the rows for 4 and 2, 敵2 once in the row for 4,
    // between the two borders.
    EXPECT_EQ(mapcheck::FormatSummary(report.summaries[0]),
              "Sheet2: 6 rows, enemies 3 (敵1 2, 敵2 1), allies 1, borders 2, course 5 units (1.2 s)");
    EXPECT_EQ(report.summaries[1].sheet, "Sheet3");
    EXPECT_EQ(report.summaries[1].allies, 1);
}

TEST(MapCheckTest, ShippedMapDataIsPlayable) {
    // Binary mode hands over the file's bytes unchanged. A file that can't be opened leaves the
    // text empty, which is no JSON document, so the test fails instead of passing unread.
    std::ifstream in(std::string(SPEAR_SOURCE_DIR) + "/assets/mapdata/mapdata.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const MAP_REPORT report = CheckMapData(text.str());
    // Ignored cells and warnings are allowed in the shipped map; only problems that stop a stage
    // fail here.
    EXPECT_TRUE(report.Playable()) << Lines(report);
    EXPECT_EQ(report.summaries.size(), 2u);
}
