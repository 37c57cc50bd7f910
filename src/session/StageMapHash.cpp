/*
 * Folds a map's bounds and its recognised cells into one 64-bit value, in the order the builder
 * lists them.
 */
#include "session/StageMapHash.h"

#include <algorithm>

#include "stage/MapDataReader.h"
#include "stage/RoadSceneBuilder.h"

namespace session {

std::uint64_t StageMapHash(const RoadSceneBuilder& builder) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Takes eight bytes, lowest first, by shifting, so the machine's byte order does not matter.
    const auto mix = [&h](std::int64_t value) {
        for (int i = 0; i < 8; ++i) h = (h ^ static_cast<std::uint8_t>(value >> (8 * i))) * 0x100000001b3ull;
    };
    // The bounds as the builder takes them: over every non-empty cell.
    int min_x = 9999, min_y = 9999, max_y = -1;
    for (const RoadSceneBuilder::CELL_DATA& cell : builder.cell_datas) {
        min_x = std::min(min_x, cell.x);
        min_y = std::min(min_y, cell.y);
        max_y = std::max(max_y, cell.y);
    }
    mix(min_x);
    mix(min_y);
    mix(max_y);
    for (const RoadSceneBuilder::CELL_DATA& cell : builder.cell_datas) {
        // The first column and row count towards the bounds but are not hashed as cells.
        if (cell.x == min_x || cell.y == min_y) continue;
        const MapDataReader::WORD* word = MapDataReader::FindWord(cell.s);
        if (!word) continue;
        mix(cell.x);
        mix(cell.y);
        // The word's index is hashed, so reordering kWords changes the value.
        mix(word - MapDataReader::kWords);
    }
    return h;
}

}  // namespace session
