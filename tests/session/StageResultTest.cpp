// The result under the banners: whole stages played through the game's scene (a fixed seed, a
// frozen copy of the first chapter, the player never touching the screen): a won stage shows
// its members at the boss, its stars and a new best and saves them; a stage lost on the road
// shows how far the squad came; the next stage's build hides the result.
#include <gtest/gtest.h>

#include <string>

#include "content/GameScene.h"
#include "MemorySavedData.h"
#include "session/ProgressStore.h"
#include "session/StageResult.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/platform/Language.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiText.h"
#include "stage/RoadScene.h"

using content::StageResult;
using STATE = RoadScene::STATE;

// Checks the two static sums without a scene. One star is the floor, reaching the first threshold
// gives two and reaching the second gives three, so 8 at 8/11 is already two. Thresholds of 0/0
// act like the default 8/11: 7 live members get one star and 11 get three.
TEST(StageResultTest, StarsAndCourseShare) {
    struct Case {
        int live;
        std::array<int, 2> thresholds;
        int stars;
    };
    const Case cases[] = {
        {6, {8, 11}, 1}, {8, {8, 11}, 2}, {10, {8, 11}, 2}, {11, {8, 11}, 3}, {30, {8, 11}, 3},
        {7, {7, 9}, 2},  {9, {7, 9}, 3},  {7, {0, 0}, 1},   {11, {0, 0}, 3}, {0, {8, 11}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StageResult::Stars(c.live, c.thresholds), c.stars) << c.live << " at " << c.thresholds[0] << "/" << c.thresholds[1];
    // 52.6 / 128 is about 0.411, hence 41. Distances before the start or past the end are held to
    // 0 and 100, and a course of length zero gives 0 instead of a division by zero.
    EXPECT_EQ(StageResult::CoursePercent(52.6f, 128.0f), 41);
    EXPECT_EQ(StageResult::CoursePercent(-1.0f, 128.0f), 0);
    EXPECT_EQ(StageResult::CoursePercent(200.0f, 128.0f), 100);
    EXPECT_EQ(StageResult::CoursePercent(5.0f, 0.0f), 0) << "an empty stage";
}

namespace {

class StageResultSceneTest : public ::testing::Test {
protected:
    // Seed, input, language, map data and saved data are all set before Load, so the build already
    // runs on fixed values and the exact numbers expected below can be repeated.
    void SetUp() override {
        quiet_ = engine::SetLogSink([](std::string_view) {});
        engine::Random::Seed(3);
        engine::Input::Reset();
        engine::Language::Set(engine::SystemLanguage::ENGLISH);
        engine::Assets::SetOverride("mapdata/mapdata", SPEAR_SOURCE_DIR "/tests/data/mapdata-frozen.json");
        scene.Subsystem<content::ProgressStore>().Attach(std::make_unique<MemorySavedData>(&saved, &b_saved));
        content::GameSceneOptions options;
        options.b_campaign = true;   // its first chapter is the (overridden) packaged map data
        options.b_visual_feedback = false;
        scene.Load([options](engine::Scene& s) { content::BuildGameScene(s, options); });
    }
    // The asset override and the log sink outlive the fixture, so both are put back for the tests
    // that follow.
    void TearDown() override {
        engine::Assets::ClearOverrides();
        engine::SetLogSink(quiet_);
    }
    RoadScene* Stage() { return RoadScene::Find(scene); }
    // Tests the state only after a frame has run, so at least one frame passes per call. The limit
    // turns a stage that never gets there into a failed assertion instead of an endless loop.
    bool RunUntil(STATE state, int limit = 6000) {
        for (int i = 0; i < limit; ++i) {
            loop.RunFrame(2, 1 / 30.f);
            if (Stage() && Stage()->stateMachine.CurrentState() == static_cast<int>(state)) return true;
        }
        return false;
    }
    StageResult* Result() {
        engine::Node* node = scene.Find("Game/StageResult");
        return node ? node->GetComponent<StageResult>() : nullptr;
    }
    // A missing node counts as not shown, and so does an active node under a switched-off parent.
    bool Shown(const std::string& path) {
        engine::Node* node = scene.Find("Game/StageResult/Canvas/Area/Panel/" + path);
        return node && node->ActiveInHierarchy();
    }
    std::string Text(const std::string& path) {
        engine::Node* node = scene.Find("Game/StageResult/Canvas/Area/Panel/" + path);
        auto* text = node ? node->GetComponent<engine::UiText>() : nullptr;
        return text ? text->text : "<none>";
    }
    // Tells gold by colour: strong red with little blue. A white star has strong red too, but its
    // blue rules it out.
    int GoldStars() {
        int n = 0;
        for (const char* star : {"Stars/Star0", "Stars/Star1", "Stars/Star2"}) {
            engine::Node* node = scene.Find(std::string("Game/StageResult/Canvas/Area/Panel/") + star);
            auto* text = node ? node->GetComponent<engine::UiText>() : nullptr;
            if (text && text->color.b < 0.3f && text->color.r > 0.9f) ++n;
        }
        return n;
    }

    engine::LogSink quiet_;
    // Declared before the scene, whose store is given pointers to these two, so they are destroyed
    // after it.
    std::string saved;
    bool b_saved = false;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
};

}  // namespace

TEST_F(StageResultSceneTest, AWinShowsItsStarsAndBestAndAFailureHowFarTheSquadCame) {
    ASSERT_TRUE(RunUntil(STATE::BOSS_BATTLE_START));
    // Taken as the fight begins, because the result must show this count and not the one left
    // after the battle.
    const int live_at_boss = Stage()->GetLiveCount();
    EXPECT_FALSE(Shown("")) << "nothing before the outcome";
    ASSERT_TRUE(RunUntil(STATE::BOSS_BATTLE_WIN));
    // RunUntil returns right after the frame that reached the state, so one more frame runs before
    // the result is read.
    loop.RunFrame(2, 1 / 30.f);
    ASSERT_NE(Result(), nullptr);
    EXPECT_EQ(live_at_boss, 12) << "seed 3, idle, the frozen first map";
    EXPECT_EQ(Result()->ShownLive(), live_at_boss);
    EXPECT_EQ(Text("Boss/Value"), "12");
    EXPECT_EQ(Result()->ShownStars(), 3) << "12 at the default 8 / 11";
    EXPECT_EQ(GoldStars(), 3);
    EXPECT_TRUE(Shown("Stars") && Shown("Boss") && Shown("NewBest") && Shown("NewBest/Label-EN"));
    EXPECT_FALSE(Shown("Course"));
    EXPECT_FALSE(Shown("NewBest/Label-JP"));
    // The first pair is the map just won, 12 members and 3 stars; the second map has no best yet.
    EXPECT_NE(saved.find("\"bests\":[[12,3],[0,0]"), std::string::npos) << saved;

    // The next map (the frozen second one) is lost on the road.
    ASSERT_TRUE(RunUntil(STATE::START));
    EXPECT_FALSE(Shown("")) << "the next build hides the result";
    ASSERT_TRUE(RunUntil(STATE::FAIL));
    // Read before the extra frame, so the expected percentage comes from the moment of the loss.
    const float center_t = Stage()->center_t, length = Stage()->max_move_distance;
    loop.RunFrame(2, 1 / 30.f);
    EXPECT_EQ(Result()->ShownPercent(), StageResult::CoursePercent(center_t, length));
    EXPECT_GT(Result()->ShownPercent(), 0);
    EXPECT_LT(Result()->ShownPercent(), 100);
    EXPECT_EQ(Text("Course/Value"), std::to_string(Result()->ShownPercent()) + "%");
    EXPECT_TRUE(Shown("Course"));
    EXPECT_FALSE(Shown("Stars") || Shown("Boss") || Shown("NewBest"));
    // A lost stage has no star count, which is marked by -1 and not by 0.
    EXPECT_EQ(Result()->ShownStars(), -1);
}
