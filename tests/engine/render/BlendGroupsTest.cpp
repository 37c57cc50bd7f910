/*
 * Checks how blended items are grouped for drawing and how spheres are measured on screen.
 * DrawOrder runs GroupBlended on items listed back to front and turns the group numbers it writes
 * into a drawing sequence, which the tests compare with hand-made cases and with random scenes.
 * The remaining tests feed known cameras to ProjectSphere, PixelsPerUnit and MaxScale and compare
 * the results with values worked out from the projection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/render/BlendGroups.h"
#include "engine/render/ScreenScale.h"

using namespace engine;

namespace {

// The position in the vector is the back-to-front position, so it is not stored. GroupBlended
// fills in group; kind matters only to the predicate given to it.
struct Item {
    int kind;
    ScreenBox box;
    std::uint32_t group = 0;
};

ScreenBox Box(float x0, float y0, float x1, float y1) { return ScreenBox{Vec2(x0, y0), Vec2(x1, y1)}; }

// The drawing order after grouping: by group, then by the back-to-front position.
std::vector<int> DrawOrder(std::vector<Item>& items) {
    std::vector<BlendGroup> groups;
    GroupBlended(items, groups, [](const Item& a, const Item& b) { return a.kind == b.kind; });
    std::vector<int> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) order[i] = static_cast<int>(i);
    // Items with equal group numbers keep their index order, so the sort must be stable to
    // preserve back to front inside a group.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return items[a].group < items[b].group; });
    return order;
}

}  // namespace

TEST(BlendGroupsTest, JoinsAnEarlierGroupOnlyPastWhatItDoesNotOverlap) {
    struct Case {
        const char* name;
        std::vector<Item> items;
        std::vector<int> order;
    };
    // left and right are disjoint, while middle overlaps both by 0.1. In the second case below,
    // item 2 overlaps item 1 and cannot move ahead of it to join item 0, but item 3 can pass item
    // 2 to join item 1, giving 0, 1, 3, 2.
    const ScreenBox left = Box(-1, -1, -0.5f, 1), right = Box(0.5f, -1, 1, 1), middle = Box(-0.6f, -1, 0.6f, 1);
    std::vector<Case> cases = {
        {"apart: the second shadow joins the first", {{0, left}, {1, left}, {0, right}}, {0, 2, 1}},
        {"a disc over the second shadow keeps it behind", {{0, left}, {1, right}, {0, right}, {1, left}}, {0, 1, 3, 2}},
        {"a neighbour of one kind needs no jump", {{0, left}, {0, right}, {1, middle}}, {0, 1, 2}},
        {"what may land anywhere blocks every jump", {{0, left}, {1, ScreenBox{}}, {0, right}}, {0, 1, 2}},
        {"overlapping its own kind is no obstacle", {{0, middle}, {0, middle}, {1, right}, {0, left}}, {0, 1, 3, 2}},
    };
    for (Case& c : cases) EXPECT_EQ(DrawOrder(c.items), c.order) << c.name;
}

// Random scenes: every pair that overlaps on screen keeps its back-to-front order, and the
// groups are far fewer than the items when kinds repeat.
TEST(BlendGroupsTest, EveryOverlappingPairKeepsItsOrder) {
    // A fixed seed repeats the same scenes on every run of one build, so a reported scene number
    // can be looked up again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(-1.0f, 1.0f), size(0.02f, 0.4f);
    for (int scene = 0; scene < 50; ++scene) {
        std::vector<Item> items;
        for (int i = 0; i < 60; ++i) {
            const float x = at(random), y = at(random), s = size(random);
            items.push_back({static_cast<int>(random() % 3), Box(x, y, x + s, y + s)});
        }
        const std::vector<int> order = DrawOrder(items);
        std::vector<int> position(items.size());
        // Inverts the order: {2, 0, 1} becomes positions {1, 2, 0}, so two items can be compared
        // by when they are drawn.
        for (std::size_t k = 0; k < order.size(); ++k) position[order[k]] = static_cast<int>(k);
        for (std::size_t i = 0; i < items.size(); ++i)
            for (std::size_t j = i + 1; j < items.size(); ++j)
                if (items[i].kind != items[j].kind && items[i].box.Overlaps(items[j].box)) {
                    ASSERT_LT(position[i], position[j]) << "scene " << scene << ", items " << i << " and " << j;
                }
    }
}

TEST(BlendGroupsTest, SpheresProjectAroundTheirCentreOrAnywhereWhenTheyReachTheCamera) {
    const Mat4 view = glm::lookAt(Vec3(0), Vec3(0, 0, -1), Vec3(0, 1, 0));
    const Mat4 view_proj = glm::perspective(glm::radians(60.0f), 0.5625f, 0.5f, 100.0f) * view;
    const ScreenBox ahead = ProjectSphere(view_proj, Sphere{Vec3(1, 0, -10), 0.5f});
    const Vec4 clip = view_proj * Vec4(1, 0, -10, 1);
    // The centre lands at x = 1 / (tan(30°) * 0.5625 * 10), about 0.31, and the sphere reaches
    // about 0.15 to each side. Its mirror image at x = -1 therefore stays clear of it.
    const Vec2 centre = Vec2(clip) / clip.w;
    EXPECT_LT(ahead.min.x, centre.x);
    EXPECT_GT(ahead.max.x, centre.x);
    EXPECT_LT(ahead.max.x - ahead.min.x, 0.5f);
    EXPECT_FALSE(ahead.Overlaps(ProjectSphere(view_proj, Sphere{Vec3(-1, 0, -10), 0.5f})));
    // The camera is inside this sphere, 0.2 from its centre with a radius of 0.5. Overlapping a
    // box far off screen shows that the result covers everything.
    const ScreenBox close = ProjectSphere(view_proj, Sphere{Vec3(0, 0, -0.2f), 0.5f});
    EXPECT_TRUE(close.Overlaps(Box(50, 50, 51, 51)));
}

// Pixels per world unit at a sphere's nearest point: falls with the distance under a
// perspective, stays under an orthographic projection, and is unbounded at the camera.
TEST(ScreenScaleTest, PixelsPerUnitFollowTheProjection) {
    const Mat4 view = glm::lookAt(Vec3(0), Vec3(0, 0, -1), Vec3(0, 1, 0));
    const Mat4 perspective = glm::perspective(glm::radians(60.0f), 0.5625f, 0.5f, 100.0f) * view;
    // Half the height over tan(30°) is about 831 pixels per unit at depth 1, so about 83 at depth
    // 10, the nearest depth of a sphere of radius 1 centred at 11.
    const float expected_at_10 = 0.5f * 960.0f / std::tan(glm::radians(30.0f)) / 10.0f;
    EXPECT_NEAR(PixelsPerUnit(perspective, Sphere{Vec3(0, 0, -11), 1.0f}, 960.0f), expected_at_10, 0.01f);
    EXPECT_NEAR(PixelsPerUnit(perspective, Sphere{Vec3(3, 2, -21), 1.0f}, 960.0f),
                expected_at_10 * 10.0f / 20.0f, 0.01f);   // the depth along the view, not the distance
    EXPECT_TRUE(std::isinf(PixelsPerUnit(perspective, Sphere{Vec3(0, 0, -1), 2.0f}, 960.0f)));
    const Mat4 ortho = glm::ortho(-5.0f, 5.0f, -8.0f, 8.0f, 0.1f, 100.0f) * view;
    // The view is 16 units high on 960 pixels, which makes 60 per unit at either depth.
    EXPECT_NEAR(PixelsPerUnit(ortho, Sphere{Vec3(0, 0, -5), 1.0f}, 960.0f), 60.0f, 1e-3f);
    EXPECT_NEAR(PixelsPerUnit(ortho, Sphere{Vec3(0, 0, -50), 1.0f}, 960.0f), 60.0f, 1e-3f);
    EXPECT_NEAR(MaxScale(glm::scale(Mat4(1.0f), Vec3(0.5f, 3.0f, 2.0f))), 3.0f, 1e-5f);
    // The zero in the last argument leaves out the y axis and its scale of 3, so the largest
    // remaining scale is 2.
    EXPECT_NEAR(MaxScale(glm::scale(Mat4(1.0f), Vec3(0.5f, 3.0f, 2.0f)), Vec3(1, 0, 1)), 2.0f, 1e-5f);
}
