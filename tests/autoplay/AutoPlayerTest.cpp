#include <gtest/gtest.h>

#include "actors/Enemy.h"
#include "autoplay/AutoPlayer.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"

using namespace engine;

namespace {

// A stage controller with its data, a course centre at the origin facing +z, and enemies
// placed in the centre's frame.
class AutoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Node* root = scene.CreateNode("Game")->CreateChild("RoadSceneRoot");
        stage = root->AddComponent<RoadScene>();
        data = root->AddComponent<RoadSceneData>();
        stage->roadSceneData = data;
        data->center = root->CreateChild("Center");
        data->center_points = data->center->CreateChild("Points");
    }
    Enemy* AddEnemy(float x, float z, int hp = 4) {
        Node* n = scene.CreateNode("enemy");
        n->SetPosition(Vec3(x, 0, z));
        auto* e = n->AddComponent<Enemy>();
        e->hit_point = hp;
        data->enemies.push_back(e);
        return e;
    }
    Scene scene;
    RoadScene* stage = nullptr;
    RoadSceneData* data = nullptr;
    autoplay::AutoPlayer player{scene};
};

}  // namespace

TEST_F(AutoPlayerTest, SteersAwayFromLiveEnemiesAheadOnly) {
    struct CASE {
        float enemy_x, enemy_z;
        int hp;
        float min_target, max_target;
    } cases[] = {
        {3, 15, 4, -6, -1},     // ahead on the right: go left
        {-3, 15, 4, 1, 6},      // ahead on the left: go right
        {3, 15, 0, -0.5f, 0.5f},   // dead: stay
        {3, -10, 4, -0.5f, 0.5f},  // behind: stay
        {3, 60, 4, -0.5f, 0.5f},   // beyond the look-ahead: stay
    };
    for (const CASE& c : cases) {
        data->enemies.clear();
        AddEnemy(c.enemy_x, c.enemy_z, c.hp);
        const float target = player.TargetSteer(*stage);
        EXPECT_GE(target, c.min_target) << c.enemy_x << "," << c.enemy_z << " hp " << c.hp;
        EXPECT_LE(target, c.max_target) << c.enemy_x << "," << c.enemy_z << " hp " << c.hp;
    }
}

// The pointer is held only during the run; once the press is tracked it sits to the side of
// the press origin towards the wanted offset.
TEST_F(AutoPlayerTest, HoldsDuringTheRunAndLeansFromThePressOrigin) {
    Screen::SetSize(540, 960);
    PointerState state;
    ASSERT_TRUE(player.Poll(0, state));
    EXPECT_FALSE(state.held);   // no phase yet

    stage->stateMachine.SetAction(RoadScene::STATE::RUN, [] {});
    stage->stateMachine.SetState(RoadScene::STATE::RUN);
    player.Poll(1, state);
    EXPECT_TRUE(state.held);
    EXPECT_FLOAT_EQ(state.position.x, 270.0f);   // the press begins at the origin

    stage->b_tap = true;
    stage->tap_start_pos = state.position;
    AddEnemy(2, 12);
    player.Poll(2, state);
    EXPECT_TRUE(state.held);
    EXPECT_FLOAT_EQ(state.position.x, 270.0f - autoplay::AutoPlayer::kSteerOffset);
}
