#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/StageScreens.h"
#include "core/ResourceLoader.h"
#include "core/ResourceManager.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "presentation/Effect2D.h"
#include "stage/RoadScene.h"
#include "startup/GlobalObject.h"
#include "startup/ScenePaths.h"
#include "startup/Startup.h"

using namespace engine;
using STATE = Startup::STATE;

namespace {

// Records the stage controller's phase each time the stage root is enabled.
class EnableProbe : public Cloneable<EnableProbe> {
public:
    void OnEnable() override {
        const RoadScene* road = GetNode()->GetComponent<RoadScene>();
        states.push_back(road->stateMachine.CurrentState());
        b_menu_shown.push_back(GetNode()->Find("DebugMenu")->ActiveSelf());
    }
    std::vector<int> states;
    std::vector<bool> b_menu_shown;
};

// The start-up scene: the global "SystemCore" with the loader, and the root with Startup
// over "RoadSceneRoot" (stage controller, its debug menu node and the 2D effect screen). The
// controller's own steps are switched off: only what start-up does to it is under test.
void BuildScene(Scene& scene) {
    Node* core = scene.CreateNode("SystemCore");
    core->AddComponent<GlobalObject>();
    core->AddComponent<ResourceManager>();
    core->AddComponent<ResourceLoader>();
    Node* game = scene.CreateNode(scene_path::kGame);
    game->AddComponent<Startup>();
    Node* stage = game->CreateChild(scene_path::kStageRootName);
    stage->AddComponent<RoadScene>()->SetEnabled(false);
    stage->AddComponent<EnableProbe>();
    stage->CreateChild("DebugMenu");
    content::BuildEffect2D(stage);
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_sink = SetLogSink([this](std::string_view line) { log.emplace_back(line); });
        Screen::SetOrientation(Orientation::LANDSCAPE);
        Screen::SetTargetFrameRate(60);
    }
    void TearDown() override { SetLogSink(previous_sink); }

    void Frame() {
        Assets::Poll();
        scene.Frame(2, 1 / 30.f);
    }
    Startup* StartupOf() const { return scene.Find(scene_path::kGame)->GetComponent<Startup>(); }
    Node* Stage() const { return scene.Find(scene_path::kStageRoot); }
    // Frames until start-up reaches READY (bounded); how many it took.
    int FramesUntilReady() {
        int frames = 0;
        while (StartupOf()->CurrentState() != static_cast<int>(STATE::READY) && frames < 30) Frame(), ++frames;
        return frames;
    }

    LogSink previous_sink;
    std::vector<std::string> log;
    Scene scene;
};

}  // namespace

TEST_F(StartupTest, HidesTheStageThenLoadsTheMapDataThenStartsTheStage) {
    scene.Load(BuildScene);
    EXPECT_EQ(Screen::GetOrientation(), Orientation::PORTRAIT);
    EXPECT_EQ(Screen::TargetFrameRate(), 30);
    EXPECT_EQ(StartupOf()->CurrentState(), -1);

    Frame();   // first enabled: NONE, stage hidden behind black; its first Run moves on
    EXPECT_EQ(StartupOf()->CurrentState(), static_cast<int>(STATE::SETTING));
    EXPECT_FALSE(Stage()->ActiveSelf());
    EXPECT_TRUE(Stage()->Find("Effect2D/Canvas/Black")->ActiveSelf());

    Frame();   // the request is queued: still loading
    EXPECT_EQ(StartupOf()->CurrentState(), static_cast<int>(STATE::SETTING));
    auto* loader = scene.Find("SystemCore")->GetComponent<ResourceLoader>();
    EXPECT_TRUE(loader->IsLoading());
    EXPECT_GT(FramesUntilReady(), 0);
    EXPECT_FALSE(loader->IsLoading());
    const auto* entry = scene.Find("SystemCore")->GetComponent<ResourceManager>()->GetResource("mapdata", "no group");
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->asset, nullptr);
    EXPECT_FALSE(Stage()->ActiveSelf());   // READY acts on its first Run

    Frame();
    ASSERT_TRUE(Stage()->ActiveSelf());
    const auto* probe = Stage()->GetComponent<EnableProbe>();
    // Enabled at the build (before anything ran), then by start-up, after InitParam had hidden
    // the debug menu and StartStage had sent the controller to INIT.
    ASSERT_EQ(probe->states.size(), 2u);
    EXPECT_EQ(probe->states[0], -1);
    EXPECT_EQ(probe->states[1], static_cast<int>(RoadScene::STATE::INIT));
    EXPECT_TRUE(probe->b_menu_shown[0]);
    EXPECT_FALSE(probe->b_menu_shown[1]);

    for (int i = 0; i < 3; ++i) Frame();   // stays in READY and starts nothing again
    EXPECT_EQ(StartupOf()->CurrentState(), static_cast<int>(STATE::READY));
    EXPECT_EQ(probe->states.size(), 2u);
}

TEST_F(StartupTest, ASecondLoadKeepsTheLoadedDataAndIsReadyOnItsFirstSettingFrame) {
    scene.Load(BuildScene);
    Frame();
    FramesUntilReady();
    Frame();
    Node* core = scene.Find("SystemCore");
    const std::size_t log_lines = log.size();

    scene.Load(BuildScene);
    EXPECT_EQ(GlobalObject::GetInstance("SystemCore")->GetNode(), core);
    Frame();   // NONE -> SETTING
    EXPECT_EQ(StartupOf()->CurrentState(), static_cast<int>(STATE::SETTING));
    Frame();   // the repeated request is ignored, the loader is idle
    EXPECT_EQ(StartupOf()->CurrentState(), static_cast<int>(STATE::READY));
    EXPECT_EQ(log.size(), log_lines);   // no second load
    Frame();
    EXPECT_TRUE(Stage()->ActiveSelf());
}
