#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/CommonSheetData.h"

// The packaged map data: both map sheets read, with header row and column, five lanes, the
// course start at the bottom, and only cell words the map reader knows.
TEST(MapDataAssetTest, PackagedSheetsAreWellFormedMaps) {
    std::ifstream in(std::string(SPEAR_SOURCE_DIR) + "/assets/mapdata/mapdata.json", std::ios::binary);
    ASSERT_TRUE(in) << "assets/mapdata/mapdata.json missing";
    std::stringstream text;
    text << in.rdbuf();
    CommonSheetData sheets;
    ASSERT_TRUE(sheets.Create(text.str()));

    const std::set<std::string> words = {"敵1", "敵2", "味方", "border"};
    for (const char* name : {"Sheet2", "Sheet3"}) {
        SCOPED_TRACE(name);
        const auto* t = sheets.GetTableData(name);
        ASSERT_NE(t, nullptr);
        int min_x = 9999, min_y = 9999, max_y = -1, allies = 0, enemies = 0;
        t->Each([&](int x, int y, const std::string& s) {
            if (s.empty()) return true;
            min_x = std::min(min_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
            return true;
        });
        EXPECT_EQ(min_x, 0);
        EXPECT_EQ(min_y, 0);
        EXPECT_GE(max_y, 100);
        EXPECT_LE(max_y, 160);
        t->Each([&](int x, int y, const std::string& s) {
            if (s.empty() || x == min_x || y == min_y) return true;
            EXPECT_TRUE(words.count(s)) << "(" << x << "," << y << ") " << s;
            EXPECT_LE(x, min_x + 5) << "outside the five lanes";
            allies += s == "味方";
            enemies += s.rfind("敵", 0) == 0;
            return true;
        });
        EXPECT_GE(allies, 8);
        EXPECT_GE(enemies, 8);
        EXPECT_EQ(t->GetData(0, max_y), "0");   // the bottom row is the course start
    }
}
