// The fullest stage as map data: 300 rows with 36 allies within the first 12 units and 100
// enemies from distance 45 on (with the starting member: 37 members, 100 enemies, the boss).
// Shared by the benchmarks that measure a stage at its fullest.
#pragma once

#include <string>

namespace bench {

inline std::string FullestMap() {
    const int rows = 300;
    std::string grid[rows + 1][6];
    grid[0][0] = "";
    for (int c = 1; c < 6; ++c) grid[0][c] = std::string(1, static_cast<char>('a' + c - 1));
    for (int y = 1; y <= rows; ++y) grid[y][0] = std::to_string(rows - y);
    int allies = 0;
    for (int d = 2; d < 14 && allies < 36; ++d)
        for (int lane = 1; lane < 6 && allies < 36; ++lane, ++allies) grid[rows - d][lane] = "味方";
    int enemies = 0;
    for (int d = 45; d < rows - 5 && enemies < 100; d += 2)
        for (int lane = 1; lane < 6 && enemies < 100; lane += 2, ++enemies)
            grid[rows - d][lane] = enemies % 2 ? "敵2" : "敵1";
    std::string rows_json;
    for (int y = 0; y <= rows; ++y) {
        std::string row;
        for (int c = 0; c < 6; ++c) row += (c ? "," : "") + grid[y][c];
        rows_json += (y ? ",\"" : "\"") + row + "\"";
    }
    const std::string sheet = "{\"name\":\"%s\",\"data\":[" + rows_json + "]}";
    std::string doc = "{\"data_list\":[";
    for (const char* name : {"Sheet2", "Sheet3"}) {
        std::string s = sheet;
        s.replace(s.find("%s"), 2, name);
        doc += (doc.back() == '[' ? "" : ",") + s;
    }
    return doc + "]}";
}

}  // namespace bench
