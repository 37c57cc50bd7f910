/*
 * Turns the "Notes" sheet of a map-data text into CHAPTER_NOTES: the text is parsed into sheets,
 * then each row is matched by its first cell, and whatever does not fit leaves the defaults.
 */
#include "content/ChapterNotes.h"

#include <charconv>

#include "stage/MapDataReader.h"

namespace content {
namespace {

int Number(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one positive number: "12" gives 12, while "12a", "", "-3" and an
    // overflow give 0, unset.
    return error == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

}  // namespace

CHAPTER_NOTES ReadChapterNotes(std::string_view map_data_text) {
    CHAPTER_NOTES notes;
    CommonSheetData sheets;
    std::string problem;
    if (!MapDataReader::ReadSheets(map_data_text, sheets, problem)) return notes;
    const CommonSheetData::TableData* sheet = sheets.GetTableData("Notes");
    if (!sheet) return notes;
    sheet->EachY([&notes](int, const CommonSheetData::TableData::Row& row) {
        if (row.size() >= 2 && row[0] == "theme") notes.theme = row[1];
        if (row.size() >= 4 && row[0] == "stars" && (row[1] == "Sheet2" || row[1] == "Sheet3")) {
            auto& stars = notes.stars[row[1] == "Sheet2" ? 0 : 1];
            stars = {Number(row[2]), Number(row[3])};
        }
        return true;
    });
    return notes;
}

}  // namespace content
