#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/assets/Assets.h"
#include "mapcheck/MapPreview.h"

using mapcheck::MAP_PLAN;
using mapcheck::PREVIEW_SETUP;

namespace {

// Rows 40 (the start) up to 0: 敵1 in the left lane and 敵2 in the right lane 30 units on, an
// ally in the middle lane 10 units on, a border at the left edge.
std::string FixtureMap() {
    std::string rows = "\"d,-2,-1,0,+1,+2\"";
    for (int y = 1; y <= 40; ++y) {
        std::string row = std::to_string(40 - y) + ",,,,,";
        if (y == 10) row = "30,敵1,,,,敵2";
        if (y == 30) row = "10,,,味方,,";
        if (y == 5) row = "35,border,,,,";
        rows += ",\"" + row + "\"";
    }
    return "{\"data_list\":[{\"name\":\"Sheet2\",\"data\":[" + rows + "]}]}";
}

class MapPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests run in parallel processes: each its own files.
        const std::string name = std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        setup.map_data_file = ::testing::TempDir() + name + ".json";
        std::ofstream(setup.map_data_file, std::ios::binary) << FixtureMap();
        setup.picture_file = ::testing::TempDir() + name + ".png";
    }
    void TearDown() override { engine::Assets::ClearOverrides(); }
    PREVIEW_SETUP setup;
};

}  // namespace

// The plan holds what the stage built, and the picture puts it where the player sees it.
TEST_F(MapPreviewTest, PlanShowsEachObjectByKindInItsLane) {
    MAP_PLAN plan;
    std::string error;
    ASSERT_TRUE(mapcheck::PlanMap(setup, plan, error)) << error;
    ASSERT_EQ(plan.enemies_1.size(), 1u);
    ASSERT_EQ(plan.enemies_2.size(), 1u);
    ASSERT_EQ(plan.allies.size(), 1u);
    ASSERT_EQ(plan.borders.size(), 1u);
    EXPECT_EQ(plan.enemies_1[0].hit_point, 4);
    EXPECT_EQ(plan.enemies_2[0].hit_point, 6);
    ASSERT_GT(plan.path.size(), 100u);
    EXPECT_GT(plan.path.back().z, plan.path.front().z + 30);

    const engine::Vec2 e1 = mapcheck::PlanPixel(plan, plan.enemies_1[0].pos);
    const engine::Vec2 e2 = mapcheck::PlanPixel(plan, plan.enemies_2[0].pos);
    const engine::Vec2 ally = mapcheck::PlanPixel(plan, plan.allies[0].pos);
    EXPECT_LT(e1.x + 60, e2.x);       // the sheet's left lane on the left, 12 units apart
    EXPECT_LT(e1.y + 60, ally.y);     // 20 units further along: higher up
    const engine::Picture picture = mapcheck::DrawMapPlan(plan, setup);
    const engine::RGB enemy = picture.At(static_cast<int>(e1.x) - 3, static_cast<int>(e1.y) - 3);
    EXPECT_GT(enemy.r, 180);
    EXPECT_LT(enemy.b, 100);
    const engine::RGB blue = picture.At(static_cast<int>(ally.x) - 2, static_cast<int>(ally.y) - 2);
    EXPECT_GT(blue.b, 180);
    EXPECT_LT(blue.r, 100);
}

TEST_F(MapPreviewTest, WritesAPngOrSaysWhyNot) {
    ASSERT_EQ(mapcheck::RunMapPreview(setup), 0);
    std::ifstream png(setup.picture_file, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    setup.picture_file = "/no/such/folder/map.png";
    EXPECT_EQ(mapcheck::RunMapPreview(setup), 1) << "a write that fails";
    setup.map_data_file = ::testing::TempDir();
    EXPECT_EQ(mapcheck::RunMapPreview(setup), 2);
}
