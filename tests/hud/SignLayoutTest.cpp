// The floating signs' layout on the screen: discs that would cover one another step aside
// (the first placed keeps its place), a fixed sign (the squad's badge) never moves and is
// never covered, everything seen stays whole inside the screen, and a disc prefers the side
// it stood on last frame, so that a group does not flicker from side to side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "actors/Enemy.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "hud/ShowWithModel.h"
#include "hud/SignLayout.h"

namespace {

using hud::SignLayout;
using engine::Vec2;
using engine::Vec3;
using SIGN = SignLayout::SIGN;

constexpr float kW = 540, kH = 960;

SIGN Disc(Vec2 c, float r, Vec2 previous = Vec2(0.0f)) {
    SIGN s;
    s.center = c;
    s.half = Vec2(r);
    s.radius = r;
    s.previous = previous;
    return s;
}

Vec2 At(const SIGN& s) { return s.center + s.offset; }

// No two discs closer than their radii and the gap; every shown sign inside the screen.
void ExpectReadable(const std::vector<SIGN>& signs, const std::string& name) {
    for (std::size_t i = 0; i < signs.size(); ++i) {
        const Vec2 p = At(signs[i]);
        EXPECT_GE(p.x - signs[i].half.x, 0.0f) << name << " sign " << i;
        EXPECT_LE(p.x + signs[i].half.x, kW) << name << " sign " << i;
        EXPECT_GE(p.y - signs[i].half.y, 0.0f) << name << " sign " << i;
        EXPECT_LE(p.y + signs[i].half.y, kH) << name << " sign " << i;
        for (std::size_t j = 0; j < i; ++j) {
            if (signs[i].radius <= 0 || signs[j].radius <= 0) continue;
            EXPECT_GE(glm::length(p - At(signs[j])) + 0.01f, signs[i].radius + signs[j].radius)
                << name << ": signs " << j << " and " << i << " overlap";
        }
    }
}

}  // namespace

TEST(SignLayoutTest, PiledUpDiscsAreSpreadAndTheFirstKeepsItsPlace) {
    struct CASE {
        const char* name;
        std::vector<SIGN> signs;
    };
    const std::vector<CASE> cases = {
        {"four on one spot", {Disc({270, 300}, 20), Disc({270, 300}, 18), Disc({270, 300}, 18), Disc({270, 300}, 17)}},
        {"a column a few pixels apart", {Disc({270, 330}, 20), Disc({270, 318}, 19), Disc({270, 306}, 18)}},
        {"a crowd", {Disc({250, 400}, 22), Disc({262, 395}, 22), Disc({240, 390}, 21), Disc({255, 405}, 21),
                     Disc({248, 380}, 20), Disc({266, 384}, 20)}},
    };
    std::vector<Vec3> placed;
    for (const CASE& c : cases) {
        std::vector<SIGN> signs = c.signs;
        SignLayout::Arrange(signs, kW, kH, placed);
        EXPECT_EQ(signs[0].offset, Vec2(0.0f)) << c.name;
        ExpectReadable(signs, c.name);
        for (const SIGN& s : signs) EXPECT_LT(glm::length(s.offset), 6 * s.radius) << c.name << ": moved far away";
    }
}

TEST(SignLayoutTest, TheBadgeStaysAndADiscOverItStepsAside) {
    SIGN badge = Disc({270, 540}, 36);
    badge.b_fixed = true;
    std::vector<SIGN> signs = {badge, Disc({262, 500}, 27)};
    std::vector<Vec3> placed;
    SignLayout::Arrange(signs, kW, kH, placed);
    EXPECT_EQ(signs[0].offset, Vec2(0.0f));
    EXPECT_NE(signs[1].offset, Vec2(0.0f));
    ExpectReadable(signs, "badge");
}

TEST(SignLayoutTest, SignsCutByTheEdgesComeInsideAndThoseWhollyOutStay) {
    SIGN help;   // a "HELP!" bubble: kept inside, never stepped aside
    help.center = {20, 200};
    help.half = {45, 30};
    help.b_fixed = true;
    std::vector<SIGN> signs = {help, Disc({535, 500}, 25), Disc({300, 4}, 20), Disc({900, 500}, 25),
                               Disc({270, -200}, 25)};
    std::vector<Vec3> placed;
    SignLayout::Arrange(signs, kW, kH, placed);
    ExpectReadable({signs[0], signs[1], signs[2]}, "edges");
    EXPECT_EQ(signs[0].offset.y, 0.0f) << "only the cut side moves";
    EXPECT_EQ(signs[3].offset, Vec2(0.0f)) << "a disc off the screen is not pulled in";
    EXPECT_EQ(signs[4].offset, Vec2(0.0f));
}

TEST(SignLayoutTest, ADiscKeepsToTheSideItStoodOnLastFrame) {
    for (const float side : {-1.0f, 1.0f}) {
        std::vector<SIGN> signs = {Disc({270, 300}, 20), Disc({270, 300}, 20, Vec2(side * 44, 0))};
        std::vector<Vec3> placed;
        SignLayout::Arrange(signs, kW, kH, placed);
        EXPECT_GT(signs[1].offset.x * side, 30.0f) << "side " << side;
        ExpectReadable(signs, "sides");
    }
}

// Signs stay inside the safe area they are given (a notch above, a home bar below), and a
// sign whose text is under the floor grows to it within reach and keeps that size beyond.
TEST(SignLayoutTest, SignsKeepToTheSafeAreaAndGrowToTheFloorWithinReach) {
    std::vector<SIGN> signs = {Disc({270, 10}, 20), Disc({270, 950}, 20)};
    std::vector<Vec3> placed;
    SignLayout::Arrange(signs, kW, kH, SignLayout::AREA{{0, 60}, {kW, 900}}, placed);
    EXPECT_GE(At(signs[0]).y - 20, 60.0f);
    EXPECT_LE(At(signs[1]).y + 20, 900.0f);

    const float reach = SignLayout::kFloorReach;
    struct {
        float text_pixels, distance, want;
    } cases[] = {
        {30, 10, 1.0f},                  // above the floor: as built
        {15, 10, 2.0f},                  // near and small: up to the floor
        {15 * 0.5f, 2 * reach, 2.0f},    // twice as far (half the pixels): the same growth
        {0, 10, 1.0f},                   // no text
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SignLayout::FloorGrowth(c.text_pixels, c.distance, 30), c.want) << c.text_pixels << " px at " << c.distance;
}

// An enemy's number hides with its model, and as soon as the enemy has no hit points left
// (its "0" would only grow as it falls towards the camera).
TEST(ShowWithModelTest, TheNumberHidesWithTheModelAndOnceTheEnemyIsBeaten) {
    engine::Scene scene;
    engine::Node* enemy_node = scene.CreateNode("enemy");
    auto* enemy = enemy_node->AddComponent<Enemy>();
    engine::Node* srt = enemy_node->CreateChild("srt");
    engine::Node* number = enemy_node->CreateChild("number");
    auto* show = number->AddComponent<content::ShowWithModel>();
    show->LateUpdate();
    EXPECT_EQ(number->LocalScale().x, 1.0f);
    srt->SetActive(false);
    show->LateUpdate();
    EXPECT_EQ(number->LocalScale().x, 0.0f);
    srt->SetActive(true);
    show->LateUpdate();
    EXPECT_EQ(number->LocalScale().x, 1.0f);
    enemy->hit_point = 0;
    show->LateUpdate();
    EXPECT_EQ(number->LocalScale().x, 0.0f);
}
