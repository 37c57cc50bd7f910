// The campaign's chapters on the real game scene, played headless by the built-in player or
// by nobody: which chapter's map is built, and its look, across stage and chapter boundaries.
#include <gtest/gtest.h>

#include <string>

#include "autoplay/AutoPlayer.h"
#include "content/Campaign.h"
#include "content/GameScene.h"
#include "content/Themes.h"
#include "session/ProgressStore.h"
#include "session/StageResult.h"
#include "core/ResourceManager.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "presentation/HalfLightParam.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"
#include "../session/MemorySavedData.h"
#include "startup/ScenePaths.h"

namespace {

class NoPointer final : public engine::PointerSource {
public:
    bool Poll(std::uint64_t, engine::PointerState& state) override {
        state = {};
        return true;
    }
};

class CampaignChaptersTest : public ::testing::Test {
protected:
    void Start(int map_index, bool b_autoplay, std::uint64_t seed = 1, bool b_keep_progress = false) {
        engine::SetLogSink([](std::string_view) {});
        engine::Random::Seed(seed);
        engine::Input::Reset();
        engine::Input::SetSource(b_autoplay ? static_cast<engine::PointerSource*>(&player) : &nobody);
        if (b_keep_progress)
            scene.Subsystem<content::ProgressStore>().Attach(std::make_unique<MemorySavedData>(&saved, &b_saved));
        content::GameSceneOptions options;
        options.map_index = map_index;
        options.b_visual_feedback = false;
        options.b_campaign = true;
        scene.Load([options](engine::Scene& s) { content::BuildGameScene(s, options); });
    }
    void TearDown() override {
        engine::Input::SetSource(nullptr);
        engine::Input::Reset();
        engine::SetLogSink(nullptr);
    }
    RoadScene* Stage() { return RoadScene::Find(scene); }
    RoadSceneBuilder* Builder() { return Stage() ? Stage()->GetNode()->GetComponent<RoadSceneBuilder>() : nullptr; }
    RoadScene::STATE Phase() { return static_cast<RoadScene::STATE>(Stage()->stateMachine.CurrentState()); }
    // Frames until a stage of map `map_index` has been built and its start banner is up.
    bool RunUntilStarted(int map_index, int limit = 6000) {
        for (int i = 0; i < limit; ++i) {
            loop.RunFrame(2, 1 / 30.f);
            if (Stage() && Builder()->map_index == map_index && Phase() == RoadScene::STATE::START) return true;
        }
        return false;
    }
    // The file of the stored map data the stage was built from.
    std::string MapDataFile() {
        engine::Node* core = scene.Find("SystemCore");
        const auto* res = core ? core->GetComponent<ResourceManager>()->GetResource("mapdata", "no group") : nullptr;
        const auto* text = res ? dynamic_cast<const engine::TextAsset*>(res->asset.get()) : nullptr;
        return text ? text->File() : "";
    }
    engine::ColorRGBA Sky() {
        engine::Node* n = scene.Find(std::string(scene_path::kStageRoot) + "/Center/HalfLightParam");
        return n->GetComponent<HalfLightParam>()->halflight_fog_color;
    }
    static bool EndsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    int EnemiesPlaced() { return static_cast<int>(Stage()->GetNode()->GetComponent<RoadSceneData>()->enemies.size()); }

    content::StageResult* Result() {
        engine::Node* node = scene.Find(std::string(scene_path::kGame) + "/StageResult");
        return node ? node->GetComponent<content::StageResult>() : nullptr;
    }

    std::string saved;
    bool b_saved = false;
    NoPointer nobody;
    engine::Scene scene;
    autoplay::AutoPlayer player{scene};
    engine::FrameLoop loop{scene};
};

}  // namespace

TEST(CampaignTest, ChaptersServeTwoMapsEachAndStartOverAfterTheLast) {
    struct CASE { int map_index, chapter; };
    for (const CASE c : {CASE{0, 0}, {1, 0}, {2, 1}, {3, 1}, {19, 9}, {20, 0}, {45, 2}}) {
        SCOPED_TRACE(c.map_index);
        EXPECT_EQ(content::ChapterOfMap(c.map_index), c.chapter);
    }
    EXPECT_EQ(content::ChapterAssetPath(0), "mapdata/mapdata");
    EXPECT_EQ(content::ChapterAssetPath(1), "mapdata/chapter02");
    EXPECT_EQ(content::ChapterAccessKey(9), "chapter10");
}

// Stage 4 is the second chapter's last; its win builds the third chapter's first map, in
// that chapter's look.
TEST_F(CampaignChaptersTest, AWinOnAChaptersLastStageBuildsTheNextChapterInItsLook) {
    Start(3, true);
    ASSERT_TRUE(RunUntilStarted(3));
    EXPECT_TRUE(EndsWith(MapDataFile(), "chapter02.json")) << MapDataFile();
    ASSERT_TRUE(RunUntilStarted(4)) << "the built-in player wins stage 4 with seed 1";
    EXPECT_TRUE(EndsWith(MapDataFile(), "chapter03.json")) << MapDataFile();
    EXPECT_EQ(Sky(), content::FindTheme("autumn")->fog);
    EXPECT_GT(EnemiesPlaced(), 0);
}

// Stage 2 is the first chapter's last: its win shows its result, keeps its best, and builds
// the second chapter's first map, still in the meadow look.
TEST_F(CampaignChaptersTest, TheSecondStagesWinKeepsItsResultAndBuildsTheNextChapter) {
    Start(1, true, 1, true);
    ASSERT_TRUE(RunUntilStarted(1));
    for (int i = 0; i < 6000 && Phase() != RoadScene::STATE::BOSS_BATTLE_WIN; ++i) loop.RunFrame(2, 1 / 30.f);
    ASSERT_EQ(Phase(), RoadScene::STATE::BOSS_BATTLE_WIN) << "the built-in player wins stage 2 with seed 1";
    for (int i = 0; i < 30; ++i) loop.RunFrame(2, 1 / 30.f);   // the stars pop in under the banner
    ASSERT_NE(Result(), nullptr);
    const int live = Result()->ShownLive(), stars = Result()->ShownStars();
    EXPECT_GE(live, 6);
    EXPECT_LE(live, 13);
    EXPECT_GE(stars, 1);
    ASSERT_TRUE(RunUntilStarted(2));
    EXPECT_TRUE(EndsWith(MapDataFile(), "chapter02.json")) << MapDataFile();
    EXPECT_EQ(Sky(), content::FindTheme("meadow")->fog);
    EXPECT_NE(saved.find("\"bests\":[[0,0],[" + std::to_string(live) + "," + std::to_string(stars) + "]"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("\"map_index\":2"), std::string::npos) << saved;
}

// Nobody steering loses stage 4 with this seed: the same chapter's map is built again.
TEST_F(CampaignChaptersTest, ALossOnAChaptersLastStageRebuildsThatChapter) {
    Start(3, false, 2);
    ASSERT_TRUE(RunUntilStarted(3));
    const int placed = EnemiesPlaced();
    for (int i = 0; i < 6000 && Phase() != RoadScene::STATE::FAIL && Phase() != RoadScene::STATE::BOSS_BATTLE_LOSE; ++i)
        loop.RunFrame(2, 1 / 30.f);
    ASSERT_TRUE(Phase() == RoadScene::STATE::FAIL || Phase() == RoadScene::STATE::BOSS_BATTLE_LOSE);
    ASSERT_TRUE(RunUntilStarted(3));
    EXPECT_TRUE(EndsWith(MapDataFile(), "chapter02.json")) << MapDataFile();
    EXPECT_EQ(EnemiesPlaced(), placed);
}

// A run that starts on stage 7 (a saved position) finds the fourth chapter for its first
// stage, and the last stage's win starts the list over with the first chapter.
TEST_F(CampaignChaptersTest, ARunStartingFurtherOnBuildsItsChapterFirst) {
    Start(6, false);
    ASSERT_TRUE(RunUntilStarted(6));
    EXPECT_TRUE(EndsWith(MapDataFile(), "chapter04.json")) << MapDataFile();
    EXPECT_EQ(Sky(), content::FindTheme("autumn")->fog);
}

TEST_F(CampaignChaptersTest, AfterTheLastChapterTheFirstComesAgain) {
    Start(19, true);
    ASSERT_TRUE(RunUntilStarted(19));
    EXPECT_TRUE(EndsWith(MapDataFile(), "chapter10.json")) << MapDataFile();
    EXPECT_EQ(Sky(), content::FindTheme("night")->fog);
    ASSERT_TRUE(RunUntilStarted(20)) << "the built-in player wins stage 20 with seed 1";
    EXPECT_TRUE(EndsWith(MapDataFile(), "mapdata.json")) << MapDataFile();
    EXPECT_EQ(Sky(), content::FindTheme("meadow")->fog);
}
