#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "content/ChapterNotes.h"
#include "content/Themes.h"
#include "core/CommonSheetData.h"

// Every chapter of the campaign: both map sheets read, with header row and column, five
// lanes, the course start at the bottom, only cell words the map reader knows, at most twelve
// allies (the squad a good player brings stays within what the boss battle is sized for),
// and notes naming a look and the star thresholds of both stages.
class MapDataAssetTest : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Chapters, MapDataAssetTest,
                         ::testing::Values("mapdata", "chapter02", "chapter03", "chapter04", "chapter05", "chapter06",
                                           "chapter07", "chapter08", "chapter09", "chapter10"),
                         [](const auto& param_info) { return std::string(param_info.param); });

TEST_P(MapDataAssetTest, PackagedSheetsAreWellFormedMaps) {
    const std::string file = std::string(SPEAR_SOURCE_DIR) + "/assets/mapdata/" + GetParam() + ".json";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file << " missing";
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
        EXPECT_LE(max_y, 180);
        t->Each([&](int x, int y, const std::string& s) {
            if (s.empty() || x == min_x || y == min_y) return true;
            EXPECT_TRUE(words.count(s)) << "(" << x << "," << y << ") " << s;
            EXPECT_LE(x, min_x + 5) << "outside the five lanes";
            allies += s == "味方";
            enemies += s.rfind("敵", 0) == 0;
            return true;
        });
        EXPECT_GE(allies, 6);
        EXPECT_LE(allies, 12);
        EXPECT_GE(enemies, 8);
        EXPECT_EQ(t->GetData(0, max_y), "0");   // the bottom row is the course start
    }
    const content::CHAPTER_NOTES notes = content::ReadChapterNotes(text.str());
    EXPECT_NE(content::FindTheme(notes.theme), nullptr) << "theme \"" << notes.theme << "\"";
    for (const auto& stars : notes.stars) {
        EXPECT_GE(stars[0], 6) << "two stars take more than a win";
        EXPECT_GT(stars[1], stars[0]);
        EXPECT_LE(stars[1], 13);
    }
}
