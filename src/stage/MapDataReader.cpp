/*
 * Checks a map document against fixed limits, picks the sheet for a map number and sorts its cells
 * into placed objects, labels and ignored text. A caller reads the document with ReadSheets first,
 * because a failed read leaves no sheets for FindMap to search. The data does not mark its header
 * row and column: Bounds derives them from the outermost non-empty cells, and both the object
 * count and Classify rest on that. Problems come back as one line of text, with sheet names passed
 * through Quote.
 */
#include "stage/MapDataReader.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/render/Utf8.h"

namespace {

std::string Quoted(std::string_view text) { return MapDataReader::Quote(text); }

}  // namespace

std::string MapDataReader::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::uint32_t cp = engine::DecodeUtf8(text, i);
        // A character from 0x80 up takes at least two bytes in UTF-8, so a high lead byte that
        // moved `i` by just one did not decode.
        const bool b_invalid = lead >= 0x80 && i == at + 1;
        if (b_invalid || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
            // C1 controls as their code point, so the escape names the character.
            const std::uint32_t shown = b_invalid ? lead : cp;
            out += "\\x";
            // Two digits are enough, since all values that get here are below 0x100: 0x1B gives
            // kHex[1] and kHex[11], "1b".
            out += kHex[shown >> 4];
            out += kHex[shown & 0xF];
        } else if (cp == '\\' || cp == '"') {
            out += '\\';
            out += static_cast<char>(cp);
        } else {
            out.append(text.substr(at, i - at));
        }
    }
    return out;
}

std::string MapDataReader::Quote(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(Escape(text));
    quoted.push_back('"');
    return quoted;
}

// Compares the whole cell byte for byte, so a trailing space makes a word unknown. The result
// points into the static table and needs no release.
const MapDataReader::WORD* MapDataReader::FindWord(std::string_view cell) {
    for (const WORD& word : kWords)
        if (word.text == cell) return &word;
    return nullptr;
}

bool MapDataReader::IsEnemyKey(std::string_view cell) {
    constexpr std::string_view kEnemy = "敵";
    // The prefix alone is refused here, as all_of would accept an empty rest. "敵12" passes;
    // full-width digits fail the byte test.
    if (cell.size() <= kEnemy.size() || cell.substr(0, kEnemy.size()) != kEnemy) return false;
    return std::all_of(cell.begin() + kEnemy.size(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The minima may come from different cells: text at (1,5) and (3,2) gives min_x 1 and min_y 2,
// making column 1 and row 2 the header.
MapDataReader::BOUNDS MapDataReader::Bounds(const CommonSheetData::TableData& sheet) {
    BOUNDS b;
    sheet.Each([&b](int x, int y, const std::string& s) {
        if (s.empty()) return true;
        b.min_x = std::min(b.min_x, x);
        b.min_y = std::min(b.min_y, y);
        b.max_y = std::max(b.max_y, y);
        return true;
    });
    return b;
}

MapDataReader::CELL MapDataReader::Classify(const BOUNDS& b, int x, int y, std::string_view cell) {
    const bool b_word = FindWord(cell) != nullptr;
    // The header test comes first, so "敵1" in the header row is HEADER_WORD and is not placed. In
    // a data cell it is PLACED, while "敵3", absent from kWords, is NO_TEMPLATE.
    if (b.IsHeader(x, y)) return b_word || IsEnemyKey(cell) ? CELL::HEADER_WORD : CELL::LABEL;
    if (b_word) return CELL::PLACED;
    return IsEnemyKey(cell) ? CELL::NO_TEMPLATE : CELL::UNKNOWN;
}

int MapDataReader::IgnoredCells(const CommonSheetData& sheets) {
    int ignored = 0;
    // Maps 0 and 1 cover both sheets, because SheetName alternates between two names.
    for (int map = 0; map < 2; ++map) {
        std::string problem;
        const CommonSheetData::TableData* sheet = FindMap(sheets, map, problem);
        if (!sheet) continue;
        const BOUNDS b = Bounds(*sheet);
        sheet->Each([&](int x, int y, const std::string& s) {
            if (!s.empty() && IsIgnored(Classify(b, x, y, s))) ++ignored;
            return true;
        });
    }
    return ignored;
}

void MapDataReader::UseFile(const std::string& file) { engine::Assets::SetOverride("mapdata/mapdata", file, kMaxTextBytes); }

std::string MapDataReader::SizeProblem(std::uint64_t bytes) {
    return "the text is " + std::to_string(bytes) + " bytes, at most " + std::to_string(kMaxTextBytes);
}

bool MapDataReader::ReadSheets(std::string_view text, CommonSheetData& sheets, std::string& problem) {
    sheets.Create("{}");   // no sheets until the whole text has passed
    if (text.size() > kMaxTextBytes) {
        problem = SizeProblem(text.size());
        return false;
    }
    engine::JsonValue document;
    std::string error;
    if (!engine::ParseJson(text, document, &error)) {
        // Drops the parser's own six-character prefix, which would repeat the "not JSON: " added
        // below.
        if (error.starts_with("JSON: ")) error.erase(0, 6);
        problem = "not JSON: " + error;
        return false;
    }
    CommonSheetData::SHEETDATA_LIST list;
    if (!engine::ReadJson(document, list, &error)) {
        problem = "not a document of sheets: " + error;
        return false;
    }
    // Checked before CommonSheetData sees the text, so that ordinary map data never depends
    // on catching its exception for a repeated name: the browser build cannot catch one.
    std::unordered_map<std::string_view, std::size_t> first_of;
    for (std::size_t i = 0; i < list.data_list.size(); ++i) {
        const CommonSheetData::SHEETDATA& sheet = list.data_list[i];
        // On a repeated name emplace keeps the earlier entry, so at->second is the first sheet's
        // index. The keys view names inside `list`, which must stay unchanged while the map is in
        // use.
        const auto [at, b_new] = first_of.emplace(sheet.name, i);
        if (!b_new) {
            problem = "repeated sheet name " + Quoted(sheet.name) + " (sheets " + std::to_string(at->second + 1) +
                      " and " + std::to_string(i + 1) + ")";
            return false;
        }
        if (sheet.data.size() > static_cast<std::size_t>(kMaxRows)) {
            problem = "sheet " + Quoted(sheet.name) + " has " + std::to_string(sheet.data.size()) + " rows, at most " +
                      std::to_string(kMaxRows);
            return false;
        }
        for (std::size_t y = 0; y < sheet.data.size(); ++y) {
            // Commas plus one: "a,,b" counts as 3 cells and an empty row as 1.
            const std::size_t cells = 1 + std::count(sheet.data[y].begin(), sheet.data[y].end(), ',');
            if (cells > static_cast<std::size_t>(kMaxColumns)) {
                problem = "sheet " + Quoted(sheet.name) + " row " + std::to_string(y + 1) + " has " +
                          std::to_string(cells) + " cells, at most " + std::to_string(kMaxColumns);
                return false;
            }
        }
    }
    if (!sheets.Create(text)) {   // cannot fail after the reads above; kept for safety
        problem = "not a document of sheets";
        return false;
    }
    return true;
}

const CommonSheetData::TableData* MapDataReader::FindMap(const CommonSheetData& sheets, int map_index,
                                                         std::string& problem) {
    const char* name = SheetName(map_index);
    if (!name) {
        problem = "no map numbered " + std::to_string(map_index);
        return nullptr;
    }
    const CommonSheetData::TableData* sheet = sheets.GetTableData(name);
    if (!sheet) {
        problem = "no sheet " + Quoted(name);
        return nullptr;
    }
    // `problem` is not cleared on success and may be set beside a valid sheet, so callers decide
    // by the pointer.
    const BOUNDS b = Bounds(*sheet);
    int data_cells = 0;
    int placed = 0;
    sheet->Each([&](int x, int y, const std::string& s) {
        if (s.empty() || b.IsHeader(x, y)) return true;
        ++data_cells;
        placed += FindWord(s) != nullptr;
        return true;
    });
    if (placed > kMaxPlaced) {
        problem = "sheet " + Quoted(name) + " places " + std::to_string(placed) + " objects, at most " +
                  std::to_string(kMaxPlaced);
        return nullptr;
    }
    if (b.max_y < 0)
        problem = "sheet " + Quoted(name) + " is empty";
    else if (data_cells == 0)
        problem = "sheet " + Quoted(name) + " has no data cells, only its header row and column";
    return sheet;
}

const char* MapDataReader::SheetName(int map_index) {
    // Without this test -1 % 2 would be -1 and select "Sheet3".
    if (map_index < 0) return nullptr;
    return map_index % 2 == 0 ? "Sheet2" : "Sheet3";
}
