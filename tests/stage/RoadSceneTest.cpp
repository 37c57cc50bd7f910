// The stage controller on the real game scene, driven frame by frame headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "content/GameScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "stage/RoadScene.h"
#include "presentation/HalfLightParam.h"
#include "stage/RoadSceneData.h"

namespace {

// The pointer as a test wants it, frame by frame.
class TestPointer final : public engine::PointerSource {
public:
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
        engine::Node* root = scene.Find("Game/RoadSceneRoot");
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
    engine::FrameLoop loop{scene};
    std::function<void()> on_step;
};

}  // namespace

TEST_F(RoadSceneTest, StartShowsItsNameAfterTheOneStepInit) {
    std::string first_name;
    int counter_then = -1;
    on_step = [&] {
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
    pointer.x = 270.005f;   // inside the dead zone
    Step();
    EXPECT_FLOAT_EQ(points->LocalPosition().x, x0);
    pointer.x = 271;   // one pixel right: 1/15 per step
    Step();
    EXPECT_NEAR(points->LocalPosition().x, x0 + 1.0f / 15.0f, 1e-5f);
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
    ASSERT_TRUE(RunUntil(RoadScene::STATE::BOSS_BATTLE_WIN_PRE, 3000) || Phase() == RoadScene::STATE::BOSS_BATTLE_LOSE);
    EXPECT_EQ(fog_checked, 1);
    EXPECT_GT(checked, 100);
    EXPECT_EQ(stage->boss_hp_max, 2400);
}

TEST_F(RoadSceneTest, AMapWithoutEnemiesStopsAttackingInTheFirstRunStep) {
    const std::string path = ::testing::TempDir() + "road_scene_no_enemies.json";
    {
        std::ofstream out(path);
        out << R"({"data_list":[{"name":"Sheet2","data":[",a,b,c,d,e","20,,,,,","1,,,,,"]},)"
            << R"({"name":"Sheet3","data":[",a,b,c,d,e","20,,,,,","1,,,,,"]}]})";
    }
    engine::Assets::SetOverride("mapdata/mapdata", path);
    scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
    ASSERT_TRUE(RunUntil(RoadScene::STATE::RUN));
    EXPECT_EQ(Stage()->max_enemy_distance, 0.0f);
    EXPECT_FALSE(Stage()->b_attack_run);
    std::remove(path.c_str());
}
