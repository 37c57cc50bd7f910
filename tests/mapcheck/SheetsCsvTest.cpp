/*
 * Checks the conversion between CSV text and the comma-joined row strings of the map data, in both
 * directions. Tables of CSV text go through CsvToRows and are compared with the expected rows or
 * with the start of the refusal message, and RowsToCsv output is fed back to CsvToRows. The last
 * test runs the two file-level steps in order, document to sheets and sheets to document, inside a
 * temporary directory, and compares bytes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Json.h"
#include "mapcheck/SheetsCsv.h"

namespace {

using Rows = std::vector<std::string>;

// Binary mode keeps CR and LF as stored, which a byte-for-byte comparison needs. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id keeps parallel test processes apart, and clearing the directory first drops
// leftovers under the same name. The result has no trailing slash, so callers add their own.
std::string TempDir(const std::string& name) {
    const std::string dir = ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

// What spreadsheets write, each as the rows the map data holds.
TEST(SheetsCsvTest, SpreadsheetDialectsGiveTheirRows) {
    struct Case {
        const char* what;
        std::string csv;
        Rows rows;
    };
    // Quoting is gone from the rows: the cells 1, 敵2 and an empty one become "1,敵2," with the last
    // comma kept. The mark stands in a literal of its own because the "d" after it would be read
    // as another hex digit.
    const Case cases[] = {
        {"byte-order mark, CRLF, rows padded to the sheet's width",
         "\xEF\xBB\xBF" "d,-2,-1,0,+1,+2\r\n2,,敵1,,,\r\n1,,,,,\r\n", {"d,-2,-1,0,+1,+2", "2,,敵1,,,", "1,,,,,"}},
        {"LF, no mark, no line end after the last row", "d,-2\n1,味方", {"d,-2", "1,味方"}},
        {"every cell quoted", "\"d\",\"-2\",\"-1\"\r\n\"1\",\"敵2\",\"\"\r\n", {"d,-2,-1", "1,敵2,"}},
        {"doubled quotes and line breaks inside quotes", "\"say \"\"hi\"\"\",\"two\r\nlines\"\n",
         {"say \"hi\",two\r\nlines"}},
        {"blank lines are empty rows; spaces stay", "a\n\n b ,\n", {"a", "", " b ,"}},
        {"an empty file", "", {}},
        {"only a mark", "\xEF\xBB\xBF", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old entry must vanish: the empty-file case expects no rows at all, so appending to
        // the vector would fail.
        Rows rows = {"stale"};
        std::string error;
        ASSERT_TRUE(mapcheck::CsvToRows(c.csv, rows, error)) << error;
        EXPECT_EQ(rows, c.rows);
    }
}

// What the map data cannot hold, or a file that is no CSV, is refused naming row and column.
TEST(SheetsCsvTest, RefusalsNameRowAndColumn) {
    struct Case {
        const char* what;
        std::string csv;
        const char* error;
    };
    // Positions count from 1 and name the cell where the trouble starts. The unclosed quote
    // swallows the rest of the text, yet the message points at B2, where it opened.
    const Case cases[] = {
        {"a comma inside a cell", "d,-2\r\n1,\"敵1,敵2\"\r\n",
         "row 2, column 2 (B2): a comma inside the cell \"敵1,敵2\" (the map data's rows have no quoting)"},
        {"a legacy code page (Shift_JIS 敵1)", "d,-2,-1\n1,,\x93\x47" "1\n",
         "row 2, column 3 (C2): byte 0x93 is no UTF-8 (save the sheet as CSV in UTF-8)"},
        {"Latin-1", "d\n\xE9t\xE9\n", "row 2, column 1 (A2): byte 0xe9 is no UTF-8"},
        {"a quote that never closes", "d,-2\n1,\"敵1\n2,,\n", "row 2, column 2 (B2): the quote that opens the cell never closes"},
        {"text after a closing quote", "\"a\"b,c\n", "row 1, column 1 (A1): text after the closing quote of the cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rows rows;
        std::string error;
        EXPECT_FALSE(mapcheck::CsvToRows(c.csv, rows, error));
        // Searching backwards from position 0 can match only at the start, so a case may leave out
        // the end of the message, as the Latin-1 one does.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(rows.empty());
    }
    for (const char* bad : {"", ".", "..", "a/b", "tab\there", "esc\x1b[2J"})
        EXPECT_NE(mapcheck::FileNameProblem(bad), "") << bad;
    // The explicit length of 3 keeps the zero byte; built from a plain C string, the name would
    // end after "x".
    EXPECT_NE(mapcheck::FileNameProblem(std::string("x\0y", 3)), "");
    for (const char* good : {"Sheet2", "敵 notes", "v1.2 (draft)"}) EXPECT_EQ(mapcheck::FileNameProblem(good), "") << good;
    EXPECT_EQ(mapcheck::SheetNameOfFile("maps/chapter 1/Sheet2.CSV"), "Sheet2");
    EXPECT_EQ(mapcheck::SheetNameOfFile("Notes.txt"), "Notes.txt");
}

// Rows → CSV → rows gives the rows back, whatever their cells hold.
TEST(SheetsCsvTest, RowsSurviveTheirCsv) {
    // These rows cover an empty row, a row of two empty cells, and cells holding quotes or line
    // breaks, which survive only if the writer quotes them.
    const Rows rows = {"d,-2,-1,0,+1,+2", "", ",", " 敵1 ,\"quoted\",say \"\"", "two\nlines,x\r\ny", "\"", "a,,"};
    Rows back;
    std::string error;
    ASSERT_TRUE(mapcheck::CsvToRows(mapcheck::RowsToCsv(rows), back, error)) << error;
    EXPECT_EQ(back, rows);
    EXPECT_EQ(mapcheck::RowsToCsv({"d,-2", "1,敵1"}), "\xEF\xBB\xBF" "d,-2\n1,敵1\n");
}

// The shipped document → one CSV a sheet → the document, byte for byte, through the game's
// own flags; the written document is checked.
TEST(SheetsCsvTest, ShippedMapDataRoundTripsByteForByte) {
    const std::string shipped = std::string(SPEAR_SOURCE_DIR) + "/assets/mapdata/mapdata.json";
    const std::string dir = TempDir("round_trip");
    std::FILE* out = std::tmpfile();
    ASSERT_EQ(mapcheck::RunMapToSheets(shipped, dir + "/sheets", out), 0);
    CommonSheetData::SHEETDATA_LIST list;
    ASSERT_TRUE(engine::ReadJson(ReadAll(shipped), list));
    std::vector<std::string> files;
    // The paths follow the document's own sheet order, because a different order of sheets would
    // change the bytes written back.
    for (const auto& sheet : list.data_list) files.push_back(dir + "/sheets/" + sheet.name + ".csv");
    ASSERT_EQ(mapcheck::RunSheetsToMap(dir + "/back.json", files, false, out), 0);
    EXPECT_EQ(ReadAll(dir + "/back.json"), ReadAll(shipped));
    // A stream open for both writing and reading must be repositioned before switching from one to
    // the other.
    std::rewind(out);
    std::string report(4096, '\0');
    report.resize(std::fread(report.data(), 1, report.size(), out));
    std::fclose(out);
    EXPECT_NE(report.find(dir + "/back.json: playable\n"), std::string::npos) << report;
    std::filesystem::remove_all(dir);
}
