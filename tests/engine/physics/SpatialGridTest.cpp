#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/SpatialGrid.h"

using namespace engine;

namespace {

Aabb Box(Vec3 min, Vec3 max) { return Aabb{min, max}; }

}  // namespace

// A road of ground boxes, each far larger than the finest columns, and a boundless floor: a
// ground ray meets the one or two pieces under it and the floor, not the whole road.
TEST(SpatialGridTest, LargeBoxesSitOnCoarseLevelsAndACastVisitsOnlyWhatItCrosses) {
    SpatialGrid grid;
    int piece[100], tag[100];
    for (int i = 0; i < 100; ++i)
        piece[i] = grid.Add(&tag[i], Box(Vec3(-13, -1, 40.0f * i - 1), Vec3(13, 0.1f, 40.0f * i + 41)));
    int floor_tag = 0, stone_tag = 0;
    const int floor = grid.Add(&floor_tag, Box(Vec3(-1e5f, -2, -1e5f), Vec3(1e5f, -1, 1e5f)));
    const int stone = grid.Add(&stone_tag, Box(Vec3(0.2f, 0, 500.2f), Vec3(0.6f, 0.5f, 500.6f)));
    EXPECT_EQ(grid.LevelOf(stone), 0);
    EXPECT_EQ(grid.LevelOf(piece[0]), 1);
    EXPECT_EQ(grid.LevelOf(floor), -1);   // too large for any level

    struct Case {
        const char* name;
        Vec3 origin, direction;
        float length;
        int visits;   // proxies whose fat box the ray meets, at most
    };
    const Case cases[] = {
        {"ground ray in the middle of a piece", {0.4f, 10, 500.4f}, {0, -1, 0}, 20, 3},
        {"ground ray on a seam", {5, 10, 480}, {0, -1, 0}, 20, 3},
        {"short flat segment", {-5, 0, 700}, {0, 0, 1}, 0.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float max_t = c.length;
        int visits = 0;
        grid.Cast(CastRay(c.origin, c.direction), max_t, [&](void*, float&) { ++visits; });
        EXPECT_GE(visits, 1);
        EXPECT_LE(visits, c.visits);
    }

    grid.Move(piece[12], Box(Vec3(-13, -1, 5000), Vec3(13, 0.1f, 5042)));   // a piece moved far off
    float max_t = 20;
    bool met = false;
    grid.Cast(CastRay(Vec3(0, 10, 5020), Vec3(0, -1, 0)), max_t, [&](void* user, float&) { met |= user == &tag[12]; });
    EXPECT_TRUE(met);
    grid.Remove(piece[12]);
    met = false;
    max_t = 20;
    grid.Cast(CastRay(Vec3(0, 10, 5020), Vec3(0, -1, 0)), max_t, [&](void* user, float&) { met |= user == &tag[12]; });
    EXPECT_FALSE(met);
}

// Straight up and down rays on and beside column edges, over boxes whose sides lie on the edges
// of both fine and coarse columns: every box the ray meets is visited, each once.
TEST(SpatialGridTest, VerticalRaysOnColumnEdgesMeetEveryBoxOverThem) {
    SpatialGrid grid;
    std::vector<Aabb> boxes;
    for (float x0 : {-16.0f, -8.0f, -1.0f, 0.0f, 1.0f, 7.5f, 8.0f})
        for (float width : {1.0f, 8.0f, 30.0f})
            boxes.push_back(Box(Vec3(x0, -1, x0 - 2), Vec3(x0 + width, 0, x0 + width)));
    std::vector<int> tags(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) grid.Add(&tags[i], boxes[i]);

    for (float x : {-16.0f, -8.0f, -1.0f, -0.0f, 0.0f, 0.5f, 1.0f, 7.5f, 8.0f, 16.0f, 38.0f})
        for (float z : {-18.0f, -8.0f, 0.0f, 1.0f, 8.0f, 9.0f})
            for (float dir_y : {-1.0f, 1.0f}) {
                SCOPED_TRACE(testing::Message() << "x " << x << " z " << z << " dir " << dir_y);
                const CastRay ray(Vec3(x, -5.0f * dir_y, z), Vec3(0, dir_y, 0));
                std::vector<int> visits(boxes.size(), 0);
                float max_t = 20;
                grid.Cast(ray, max_t, [&](void* user, float&) {
                    ++visits[static_cast<std::size_t>(static_cast<int*>(user) - tags.data())];
                });
                for (std::size_t i = 0; i < boxes.size(); ++i)
                    EXPECT_EQ(visits[i], ray.HitsBox(boxes[i], 20) ? 1 : 0) << "box " << i;
            }
}
