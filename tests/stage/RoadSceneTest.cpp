// The stage controller on the real game scene, driven frame by frame headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "actors/TeamMember.h"
#include "content/GameScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "stage/RoadScene.h"
#include "presentation/HalfLightParam.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"
#include "startup/DebugParams.h"
#include "../support/FrozenMapData.h"
#include "startup/ScenePaths.h"

namespace {

// The pointer as a test wants it, frame by frame.
class TestPointer final : public engine::PointerSource {
public:
    // Each poll starts from an empty state, so only held and x carry a test's wishes from one
    // frame to the next. y stays at 500, which leaves horizontal movement alone to steer.
    bool Poll(std::uint64_t, engine::PointerState& state) override {
        state = {};
        state.held = held;
        state.position = engine::Vec2(x, 500);
        return true;
    }
    bool held = false;
    float x = 270;
};

class RoadSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::Seed(3);
        engine::Input::Reset();
        engine::Input::SetSource(&pointer);
        engine::Assets::SetOverride("mapdata/mapdata", SPEAR_FROZEN_MAP_DATA);
        scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
        loop.SetStepObserver([this] {
            if (on_step) on_step();
        });
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::Assets::ClearOverrides();
    }
    RoadScene* Stage() {
        engine::Node* root = scene.Find(scene_path::kStageRoot);
        return root ? root->GetComponent<RoadScene>() : nullptr;
    }
    RoadScene::STATE Phase() { return static_cast<RoadScene::STATE>(Stage()->stateMachine.CurrentState()); }
    // Frames until the stage is in `phase` (false after `limit` frames).
    bool RunUntil(RoadScene::STATE phase, int limit = 4000) {
        for (int i = 0; i < limit; ++i) {
            loop.RunFrame(2, 1 / 30.f);
            if (Stage() && Phase() == phase) return true;
        }
        return false;
    }
    void Step() { loop.RunFrame(1, 1 / 60.f); }

    TestPointer pointer;
    engine::Scene scene;
    // Initialised from scene, so it has to stay declared after it.
    engine::FrameLoop loop{scene};
    std::function<void()> on_step;
};

}  // namespace

TEST_F(RoadSceneTest, StartShowsItsNameAfterTheOneStepInit) {
    std::string first_name;
    int counter_then = -1;
    on_step = [&] {
        // Keeps only the first name that is not empty; without this, later phases would overwrite
        // it.
        if (!Stage() || !first_name.empty() || Stage()->current_state.empty()) return;
        first_name = Stage()->current_state;
        counter_then = Stage()->stateMachine.CurrentCounter();
    };
    ASSERT_TRUE(RunUntil(RoadScene::STATE::START));
    EXPECT_EQ(first_name, "START");   // INIT lasted one step and never showed
    EXPECT_EQ(counter_then, 0);       // START is entered, its handler runs in the next step
    EXPECT_EQ(Stage()->center_t, 0.0f);
}

TEST_F(RoadSceneTest, RunMovesTheCentreAFifteenthPerStepAndSteersOnlyOutsideTheDeadZone) {
    ASSERT_TRUE(RunUntil(RoadScene::STATE::RUN));
    RoadScene* stage = Stage();
    engine::Node* points = stage->roadSceneData->center_points;
    ASSERT_NE(points, nullptr);
    const float x0 = points->LocalPosition().x;
    const float t0 = stage->center_t;
    Step();
    EXPECT_NEAR(stage->center_t - t0, 1.0f / 15.0f, 1e-5f);

    pointer.held = true;   // the press begins: no steering in this step
    pointer.x = 270;
    Step();
    EXPECT_FLOAT_EQ(points->LocalPosition().x, x0);
    // The offset from the press is 0.005, too small to steer, yet it is a real change of position.
    pointer.x = 270.005f;   // inside the dead zone
    Step();
    EXPECT_FLOAT_EQ(points->LocalPosition().x, x0);
    pointer.x = 271;   // one pixel right: 1/15 per step
    Step();
    EXPECT_NEAR(points->LocalPosition().x, x0 + 1.0f / 15.0f, 1e-5f);
    // The pointer rests at 271 and the centre keeps moving, so steering follows the offset from
    // the press and not the movement since the last frame. At 1/15 per step, 400 steps would cover
    // about 26.7 units, so ending exactly on road_width shows the limit at work.
    for (int i = 0; i < 400; ++i) Step();
    EXPECT_FLOAT_EQ(points->LocalPosition().x, RoadSceneData::road_width);   // held at the edge
    pointer.held = false;   // a release stops steering in the step it is seen
    const float edge = points->LocalPosition().x;
    Step();
    EXPECT_FLOAT_EQ(points->LocalPosition().x, edge);
    EXPECT_FALSE(stage->b_tap);
}

TEST_F(RoadSceneTest, BossBattleWearsTheBossDownByTheLiveCountAndOpensTheFog) {
    RoadScene* stage = nullptr;
    int prev_hp = -1, prev_live = 0, checked = 0, fog_checked = 0;
    on_step = [&] {
        stage = Stage();
        if (!stage) return;
        const auto phase = Phase();
        if (phase == RoadScene::STATE::BOSS_BATTLE_START && stage->stateMachine.CurrentCounter() == 91) {
            // counter 90 ran in this step: 60 + 140 * 90 / 180
            EXPECT_NEAR(stage->halfLightParam->halflight_fog_far, 130.0f, 1e-3f);
            ++fog_checked;
        }
        if (phase == RoadScene::STATE::BOSS_BATTLE && stage->stateMachine.CurrentCounter() > 1) {
            if (prev_hp > 0) {
                EXPECT_EQ(stage->boss_hp, std::max(prev_hp - stage->GetLiveCount(), 0)) << "live " << prev_live;
                ++checked;
            }
            prev_hp = stage->boss_hp;
            prev_live = stage->GetLiveCount();
        }
    };
    // Steer nowhere: the squad runs the middle lane; the stage must still reach the boss.
    ASSERT_TRUE(RunUntil(RoadScene::STATE::BOSS_BATTLE, 5000)) << Stage()->current_state;
    // Seed 3 in the middle lane brings enough members to win.
    ASSERT_TRUE(RunUntil(RoadScene::STATE::BOSS_BATTLE_WIN_PRE, 3000)) << Stage()->current_state;
    EXPECT_EQ(fog_checked, 1);
    EXPECT_GT(checked, 100);
    EXPECT_EQ(stage->boss_hp_max, 2400);
}

TEST_F(RoadSceneTest, AMapWithoutEnemiesStopsAttackingInTheFirstRunStep) {
    const std::string path = ::testing::TempDir() + "road_scene_no_enemies.json";
    {
        // The inner scope closes the stream, so the whole file is on disk before the asset system
        // reads it.
        std::ofstream out(path);
        out << R"({"data_list":[{"name":"Sheet2","data":[",a,b,c,d,e","20,,,,,","1,,,,,"]},)"
            << R"({"name":"Sheet3","data":[",a,b,c,d,e","20,,,,,","1,,,,,"]}]})";
    }
    engine::Assets::SetOverride("mapdata/mapdata", path);
    // SetUp has already loaded the scene with the normal map, so it is loaded again now that the
    // override is in place.
    scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
    ASSERT_TRUE(RunUntil(RoadScene::STATE::RUN));
    EXPECT_EQ(Stage()->max_enemy_distance, 0.0f);
    EXPECT_FALSE(Stage()->b_attack_run);
    std::remove(path.c_str());
}

TEST_F(RoadSceneTest, DebugSkipEndsInThePassThatCrossesNinetyFivePercentAndRestoresTheParameters) {
    ASSERT_TRUE(RunUntil(RoadScene::STATE::RUN));
    RoadScene* stage = Stage();
    DebugParams* params = DebugParams::Find();
    ASSERT_NE(params, nullptr);
    // One skip frame adds a second pass to each step, and speed 8 makes a pass 8/15 long. A step
    // therefore moves 16/15, about 1.07.
    params->skip_frame = 1;
    params->skip_speed = 8;
    params->b_not_fail = true;
    const float mark = 0.95f * stage->max_move_distance;
    const float pass = 8.0f / 15.0f;
    for (int i = 0; i < 2000 && params->skip_frame > 0; ++i) {
        const float before = stage->center_t;
        Step();
        // The step that ends the skip is left out, because it may stop after its first pass and so
        // move only half as far.
        if (params->skip_frame > 0) {
            EXPECT_NEAR(stage->center_t - before, 2 * pass, 1e-3f);   // two passes
        }
    }
    EXPECT_EQ(Phase(), RoadScene::STATE::RUN);
    EXPECT_GT(stage->center_t, mark);
    EXPECT_LE(stage->center_t, mark + pass + 1e-3f);   // no pass after the crossing one
    EXPECT_EQ(params->skip_frame, 0);
    EXPECT_EQ(params->skip_speed, 1.0f);
    EXPECT_FALSE(params->b_not_fail);
    const float t = stage->center_t;
    Step();
    EXPECT_NEAR(stage->center_t - t, 1.0f / 15.0f, 1e-5f);   // back to one ordinary pass

    // The distance is still measured from t: 1/15 came from the ordinary step above and 1/15 from
    // this single pass, now that the speed is back to 1.
    stage->DebugRunSkip();   // past the mark already: one pass, then stop
    EXPECT_NEAR(stage->center_t - t, 2.0f / 15.0f, 1e-5f);
}

TEST_F(RoadSceneTest, DebugRunSkipStopsJustPastNinetyFivePercentAndOnlyInTheRun) {
    ASSERT_TRUE(RunUntil(RoadScene::STATE::START));
    RoadScene* stage = Stage();
    const int counter = stage->stateMachine.CurrentCounter();
    stage->DebugRunSkip();   // not running: nothing happens
    EXPECT_EQ(stage->stateMachine.CurrentCounter(), counter);
    ASSERT_TRUE(RunUntil(RoadScene::STATE::RUN));
    // Runs all the passes inside this one call, with no frame in between. The speed was not
    // raised, so the overshoot past the mark is at most one pass of 1/15.
    stage->DebugRunSkip();
    const float mark = 0.95f * stage->max_move_distance;
    EXPECT_EQ(Phase(), RoadScene::STATE::RUN);
    EXPECT_GT(stage->center_t, mark);
    EXPECT_LE(stage->center_t, mark + 1.0f / 15.0f + 1e-4f);
}

TEST_F(RoadSceneTest, LosingEveryMemberAtTheCourseEndFailsAndReplaysTheSameMap) {
    ASSERT_TRUE(RunUntil(RoadScene::STATE::RUN));
    RoadScene* stage = Stage();
    const int map = stage->roadSceneBuilder->map_index;
    stage->center_t = stage->max_move_distance;   // this step reaches the end of the road...
    for (TeamMember* member : stage->roadSceneData->team_members)
        member->stateMachine.SetState(TeamMember::STATE::HOLD);   // ...with no live member
    Step();
    EXPECT_EQ(Phase(), RoadScene::STATE::FAIL);
    // A failed stage finds its own way back to START. The map index must be unchanged, whereas a
    // win moves it on by one.
    ASSERT_TRUE(RunUntil(RoadScene::STATE::START, 2000));
    EXPECT_EQ(Stage()->roadSceneBuilder->map_index, map);
}

TEST_F(RoadSceneTest, BossEatsThirtyOneStepsAfterChoosingAndAWinAdvancesTheMap) {
    ASSERT_TRUE(RunUntil(RoadScene::STATE::BOSS_BATTLE, 6000));
    RoadScene* stage = Stage();
    const int map = stage->roadSceneBuilder->map_index;
    // The entry step has run; the victim is chosen in the next one and eaten 31 steps later.
    const int live = stage->GetLiveCount();
    ASSERT_GT(live, 0);
    EXPECT_EQ(stage->boss_step, RoadScene::BOSS_STEP::CHOOSE);
    Step();
    EXPECT_EQ(stage->boss_hp, 2400 - live);
    EXPECT_EQ(stage->boss_step, RoadScene::BOSS_STEP::STARE);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(stage->boss_step, RoadScene::BOSS_STEP::STARE);
    Step();
    EXPECT_EQ(stage->boss_step, RoadScene::BOSS_STEP::EATING);

    ASSERT_TRUE(RunUntil(RoadScene::STATE::BOSS_BATTLE_WIN, 6000)) << stage->current_state;
    Step();   // counter 0: the first celebration, the next one due at 10
    EXPECT_EQ(stage->wineff_next_cnt, 10);
    for (int i = 0; i < 10; ++i) Step();
    ASSERT_EQ(Phase(), RoadScene::STATE::BOSS_BATTLE_WIN);   // the banner is still up
    EXPECT_EQ(stage->wineff_next_cnt, 20);
    ASSERT_TRUE(RunUntil(RoadScene::STATE::START, 3000));
    EXPECT_EQ(Stage()->roadSceneBuilder->map_index, map + 1);
}

TEST_F(RoadSceneTest, ABannerThatOutlivesTheControllerEndsWithoutCallingIt) {
    ASSERT_TRUE(RunUntil(RoadScene::STATE::START));
    Step();   // the start banner is up and holds the controller's callback
    engine::Node* banner = scene.Find(std::string(scene_path::kStageRoot) + "/Effect2D");
    ASSERT_NE(banner, nullptr);
    banner->SetParent(nullptr, true);
    scene.Find(scene_path::kStageRoot)->Destroy();
    for (int i = 0; i < 300; ++i) loop.RunFrame(2, 1 / 30.f);
    EXPECT_EQ(Stage(), nullptr);
    EXPECT_NE(scene.Find("Effect2D"), nullptr);
}
