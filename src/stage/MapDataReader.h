#pragma once
// The map data as the stage builder reads it, shared with the map checker so that both use
// the same words for the same problem: the document's limits, the map sheets, the cell
// vocabulary and a sheet's bounds. Every problem is one line of a level designer's words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/CommonSheetData.h"

class MapDataReader {
public:
    // Far beyond any hand-made map (the shipped ones are about 150 rows and 100 objects);
    // they keep a hostile or broken file from taking the memory and time of a whole device.
    static constexpr std::size_t kMaxTextBytes = 1 << 20;
    static constexpr int kMaxRows = 2000;      // per sheet
    static constexpr int kMaxColumns = 64;     // cells of one row
    static constexpr int kMaxPlaced = 1000;    // enemies, allies and borders of one map

    enum class KIND { NONE, BORDER, ENEMY, ALLY };
    // One word of the cell vocabulary.
    struct WORD {
        std::string_view text;
        KIND kind;
        const char* source;   // the enemy's template below the enemy sources, else null
        int hit_point;        // enemies only
    };
    static constexpr WORD kWords[] = {
        {"border", KIND::BORDER, nullptr, 0},
        {"敵1", KIND::ENEMY, "enemy_001", 4},
        {"敵2", KIND::ENEMY, "enemy_002", 6},
        {"味方", KIND::ALLY, nullptr, 0},
    };
    // The vocabulary word a cell names, or null for any other text.
    static const WORD* FindWord(std::string_view cell);
    // "敵" followed by digits: an enemy key, with or without a template.
    static bool IsEnemyKey(std::string_view cell);

    // The non-empty cells' bounds; an empty sheet keeps the starting values.
    struct BOUNDS {
        int min_x = 9999;
        int min_y = 9999;
        int max_y = -1;
        bool IsHeader(int x, int y) const { return x == min_x || y == min_y; }
        // The lane of column x: -2 .. +2 on the road; the stage places any larger one too,
        // off the road's side.
        int Lane(int x) const { return x - min_x - 3; }
    };
    static BOUNDS Bounds(const CommonSheetData::TableData& sheet);
    static constexpr int kRoadLanes = 5;
    static bool IsOnRoad(int lane) { return lane >= -2 && lane <= 2; }

    // What the stage makes of one non-empty cell.
    enum class CELL {
        PLACED,          // a vocabulary word in a data cell
        LABEL,           // any other text in the header row or column ("d", "-2", "130")
        HEADER_WORD,     // a vocabulary word or enemy key in the header row or column: ignored
        UNKNOWN,         // a data cell that names no word: ignored
        NO_TEMPLATE,     // an enemy key without a template ("敵3") in a data cell: ignored
    };
    static CELL Classify(const BOUNDS& b, int x, int y, std::string_view cell);
    static bool IsIgnored(CELL c) { return c == CELL::HEADER_WORD || c == CELL::UNKNOWN || c == CELL::NO_TEMPLATE; }
    // The cells of the map sheets of `sheets` that the stage would ignore, over every map
    // sheet that builds (FindMap): what the game reports once per document and the checker
    // names cell by cell.
    static int IgnoredCells(const CommonSheetData& sheets);

    // A cell text or sheet name as it is printed: control characters, backslashes and bytes
    // that are no UTF-8 escaped (\x1b, \\, \xff), so no text of a file reaches a terminal raw.
    static std::string Escape(std::string_view text);
    static std::string Quote(std::string_view text);

    // The map data's file for the game and the tools (read no further than kMaxTextBytes).
    static void UseFile(const std::string& file);
    // The problem of a text of `bytes` bytes, beyond kMaxTextBytes.
    static std::string SizeProblem(std::uint64_t bytes);

    // Reads every sheet of `text`. False, with no sheets and the problem in `problem`, for a
    // text beyond the size limit, not JSON, not of the sheet document's shape, with a repeated
    // sheet name, or with a sheet beyond the row or column limit.
    static bool ReadSheets(std::string_view text, CommonSheetData& sheets, std::string& problem);
    // The sheet of the map numbered `map_index` ("Sheet2" even, "Sheet3" odd) when it can be
    // built: it exists and places no more than kMaxPlaced objects; null with the problem
    // otherwise. A sheet that builds an empty stage (no data cells) is returned with its
    // problem set.
    static const CommonSheetData::TableData* FindMap(const CommonSheetData& sheets, int map_index,
                                                     std::string& problem);
    static const char* SheetName(int map_index);   // null for a negative number
};
