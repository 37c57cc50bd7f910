#include <gtest/gtest.h>

#include <cmath>

#include "actors/Enemy.h"
#include "actors/TeamMember.h"
#include "autoplay/AutoPlayer.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"
#include "startup/ScenePaths.h"

using namespace engine;

namespace {

// A stage controller with its data, a course centre at the origin facing +z, and enemies
// placed in the centre's frame.
class AutoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Node* root = scene.CreateNode(scene_path::kGame)->CreateChild(scene_path::kStageRootName);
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
    TeamMember* AddRunner(float x, float z) {
        Node* n = scene.CreateNode("member");
        n->SetPosition(Vec3(x, 0, z));
        auto* m = n->AddComponent<TeamMember>();
        m->stateMachine.SetState(TeamMember::STATE::MOVE);
        data->team_members.push_back(m);
        return m;
    }
    Scene scene;
    RoadScene* stage = nullptr;
    RoadSceneData* data = nullptr;
    autoplay::AutoPlayer player{scene};
};

}  // namespace

// A lone runner at the centre: an enemy about to run into it is dodged by more than its
// reach; enemies that will pass by, are gone, behind or still far leave the runner alone.
TEST_F(AutoPlayerTest, DodgesOnlyTheEnemiesThatWouldMeetTheSquad) {
    struct CASE {
        const char* name;
        float enemy_x, enemy_z;
        int hp;
        float min_target, max_target;
    } cases[] = {
        {"ahead, a little right: go left", 0.5f, 15, 4, -6, -1.5f},
        {"ahead, a little left: go right", -0.5f, 15, 4, 1.5f, 6},
        {"two lanes over: stay", 6, 15, 4, -0.5f, 0.5f},
        {"no hit points left: stay", 0.5f, 15, 0, -0.5f, 0.5f},
        {"behind: stay", 0.5f, -10, 4, -0.5f, 0.5f},
        {"beyond the look-ahead: stay", 0.5f, 60, 4, -0.5f, 0.5f},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        data->enemies.clear();
        autoplay::AutoPlayer fresh_player{scene};
        AddEnemy(c.enemy_x, c.enemy_z, c.hp);
        const float target = fresh_player.TargetSteer(*stage);
        EXPECT_GE(target, c.min_target);
        EXPECT_LE(target, c.max_target);
    }
}

// An enemy that would pass a lone runner by meets a wide squad's outer members: the whole
// width is kept clear of it.
TEST_F(AutoPlayerTest, KeepsTheWholeWidthOfTheSquadClear) {
    AddEnemy(3.6f, 15);
    AddRunner(0, 0);
    EXPECT_NEAR(player.TargetSteer(*stage), 0.0f, 0.5f);
    AddRunner(-2.4f, -2.7f);
    AddRunner(2.4f, -2.7f);
    autoplay::AutoPlayer wide{scene};
    EXPECT_LE(wide.TargetSteer(*stage), -1.5f);
}

// An enemy seen running across the road is met where it will be, not where it stands now.
TEST_F(AutoPlayerTest, LeadsAnEnemyThatIsSeenMoving) {
    Enemy* e = AddEnemy(4, 12);
    EXPECT_NEAR(player.TargetSteer(*stage), 0.0f, 0.5f);   // standing there, it would pass by
    // One frame later it has moved 2 units a second across and 1 back: closing at 5 units a
    // second it is level with the runner in 2.4 s, at x = 4 - 2 * 2.4.
    e->GetNode()->SetPosition(Vec3(4.0f - 2.0f / 30.0f, 0, 12.0f - 1.0f / 30.0f));
    const float target = player.TargetSteer(*stage);
    EXPECT_GT(std::abs(target), 0.5f);
    EXPECT_GE(std::abs(target - (4.0f - 2.0f * 2.4f)), 1.5f) << target;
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
