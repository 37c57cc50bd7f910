#pragma once
// The map data as the stage builder reads it, shared with the map checker so that both use
// the same words for the same problem: the document's limits, the map sheets, the cell
// vocabulary and a sheet's bounds. Every problem is one line of a level designer's words.
#include <cstddef>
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
    };
    static BOUNDS Bounds(const CommonSheetData::TableData& sheet);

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
