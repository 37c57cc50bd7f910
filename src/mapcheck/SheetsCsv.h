#pragma once
// The level designer's round trip between a spreadsheet and the map data: one CSV file a
// sheet (the file name the sheet's name) to a map-data document, and a document back to one
// CSV file a sheet. Reads what spreadsheets write: UTF-8 with or without a byte-order mark,
// LF or CRLF line ends, cells in double quotes ("" for a quote), rows padded with empty cells.
// The map data's rows have no quoting, so a comma inside a cell is refused, as are bytes that
// are no UTF-8 (a legacy code page's export).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/CommonSheetData.h"

namespace mapcheck {

// The rows of one CSV text, each row's cells joined by commas as the map data holds them.
// False with `error` naming the row and column from 1 ("row 3, column 4 (D3): ...").
bool CsvToRows(std::string_view csv, std::vector<std::string>& rows, std::string& error);
// One sheet's rows as CSV: a byte-order mark (so that every spreadsheet reads it as UTF-8),
// then one line a row, LF-terminated; cells holding a quote or a line break in quotes.
std::string RowsToCsv(const std::vector<std::string>& rows);

// The sheet name of a CSV file: its file name without the ".csv" ending.
std::string SheetNameOfFile(std::string_view path);
// Why `name` can be no file name of its own ("" when it can): empty, ".", "..", holding a
// slash, a NUL or a control character.
std::string FileNameProblem(std::string_view name);

// The map-data document of `sheets`, laid out as the shipped one: one sheet a line, one row
// text a line.
std::string SheetsDocument(const std::vector<CommonSheetData::SHEETDATA>& sheets);

// --sheets-to-map OUT CSV...: the document of the CSV files, in their order, written to OUT
// and then checked as --check-map does (its report on `out`). Returns the checker's exit, 1
// when OUT cannot be written, 2 when a file cannot be read or is refused.
int RunSheetsToMap(const std::string& map_file, const std::vector<std::string>& csv_files, bool b_strict,
                   std::FILE* out);
// --map-to-sheets FILE DIR: one CSV file a sheet of the document FILE in DIR (made when
// missing). Returns 0; 1 for a text that is no sheet document, a sheet whose name is no file
// name, or a file that cannot be written; 2 when FILE cannot be read or DIR is no folder.
int RunMapToSheets(const std::string& map_file, const std::string& dir, std::FILE* out);

}  // namespace mapcheck
