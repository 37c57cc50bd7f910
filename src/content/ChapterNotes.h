#pragma once
// What a chapter's document says of itself in its "Notes" sheet, beside the two map sheets
// (the stage never reads it): the look, and per stage the members alive at the boss that
// earn two and three stars (a win earns one). Rows:
//   theme,NAME
//   stars,Sheet2,TWO,THREE
// Any other row is a note for the designer.
#include <array>
#include <string>
#include <string_view>

namespace content {

struct CHAPTER_NOTES {
    std::string theme;                             // "" when the notes name none
    std::array<std::array<int, 2>, 2> stars{};     // [sheet: Sheet2, Sheet3][two, three]; 0 unset
};

// Reads the notes of a chapter's map-data text; a text without a readable "Notes" sheet gives
// empty notes.
CHAPTER_NOTES ReadChapterNotes(std::string_view map_data_text);

}  // namespace content
