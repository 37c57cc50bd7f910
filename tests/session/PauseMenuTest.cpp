// The pause screen on the game's own scene: the button pauses, nothing of the stage moves
// while paused, the settings apply and are saved, Resume carries on; and a won stage is saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameScene.h"
#include "MemorySavedData.h"
#include "session/DailyStage.h"
#include "session/PauseMenu.h"
#include "session/ProgressStore.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/platform/Language.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvasSystem.h"
#include "feedback/FeedbackStyle.h"
#include "session/StageChoice.h"
#include "engine/ui/UiText.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "startup/DebugParams.h"
#include "startup/ScenePaths.h"

namespace {

class PauseMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::Seed(1);
        engine::Input::Reset();
        engine::Language::Set(engine::SystemLanguage::ENGLISH);
        scene.Subsystem<content::ProgressStore>().Attach(std::make_unique<MemorySavedData>(&saved, &b_saved));
        scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
    }
    // Input and language are static, so a test that ends in Japanese or with input pending would
    // otherwise pass that on to the next one.
    void TearDown() override {
        engine::Input::Reset();
        engine::Language::Set(engine::SystemLanguage::ENGLISH);
    }
    // Looked up anew on every call, because choosing a stage loads the scene again and an old
    // pointer would not lead to the new stage.
    RoadScene* Stage() {
        engine::Node* root = scene.Find(scene_path::kStageRoot);
        return root ? root->GetComponent<RoadScene>() : nullptr;
    }
    // Runs a frame before each look at the state, so at least one frame passes even if the stage
    // is running already. Gives up with false after `limit` frames, about 33 s of game time for
    // the default 1000.
    bool RunUntilRun(int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            loop.RunFrame(2, 1 / 30.f);
            if (Stage() && Stage()->stateMachine.CurrentState() == static_cast<int>(RoadScene::STATE::RUN)) return true;
        }
        return false;
    }
    // Calls the button directly, with no touch input, and passes on its refusal as false. Paths
    // are relative to the menu's Area here, while Shown and Label take the full path.
    bool Click(const char* path) {
        engine::Node* node = scene.Find(std::string("PauseMenu/Canvas/Area/") + path);
        auto* button = node ? node->GetComponent<engine::UiButton>() : nullptr;
        return button && button->Click();
    }
    // Asks for the whole chain of parents, so a part of a closed page counts as not shown.
    bool Shown(const char* path) {
        engine::Node* node = scene.Find(path);
        return node && node->ActiveInHierarchy();
    }
    // Reads the text whether or not the label is visible, so tests can check both languages while
    // one is shown.
    std::string Label(const char* path) {
        engine::Node* node = scene.Find(path);
        auto* text = node ? node->GetComponent<engine::UiText>() : nullptr;
        return text ? text->text : "<none>";
    }

    // A game built from `planted` progress at its stage, paused, on the Stages page.
    bool OpenStagesFrom(const content::SavedProgress& planted, bool b_campaign) {
        // The text and its flag are set before the store is attached again, so that it finds the
        // planted progress and not what SetUp left.
        saved = content::FormatSavedProgress(planted);
        b_saved = true;
        scene.Subsystem<content::ProgressStore>().Attach(std::make_unique<MemorySavedData>(&saved, &b_saved));
        // Captured by value, so the builder does not depend on `planted` or the arguments still
        // existing when it runs.
        scene.Load([map_index = planted.map_index, b_campaign](engine::Scene& s) {
            content::GameSceneOptions options;
            options.map_index = map_index;
            options.b_campaign = b_campaign;
            content::BuildGameScene(s, options);
        });
        if (!RunUntilRun() || !Click("ButtonPause")) return false;
        // The panel opens as frames run, so its buttons are pressed only after this one.
        loop.RunFrame(2, 1 / 30.f);
        return Click("Panel/ButtonStages");
    }

    // Declared before the scene and so destroyed after it: the saved data attached to the store
    // keeps pointers to this text and its flag.
    std::string saved;
    bool b_saved = false;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
};

}  // namespace

TEST_F(PauseMenuTest, PauseFreezesTheStageAndResumeCarriesOn) {
    std::vector<bool> told;   // what the app hears of the pause (it quietens its music)
    scene.Subsystem<content::SettingsOutlet>().paused = [&](bool b_paused) { told.push_back(b_paused); };
    ASSERT_TRUE(RunUntilRun());
    loop.RunFrame(2, 1 / 30.f);
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Area/ButtonPause"));
    EXPECT_FALSE(Shown("PauseMenu/Canvas/Area/Panel"));
    ASSERT_TRUE(Click("ButtonPause"));
    EXPECT_TRUE(scene.Paused());

    RoadScene* stage = Stage();
    // Taken after the pause began; the 30 frames below would make 60 fixed steps if the stage were
    // still moving.
    const int counter = stage->stateMachine.CurrentCounter();
    const float center_t = stage->center_t;
    const auto steps = engine::Time::FixedStepCount();
    for (int i = 0; i < 30; ++i) loop.RunFrame(2, 1 / 30.f);
    EXPECT_EQ(stage->stateMachine.CurrentCounter(), counter);
    EXPECT_EQ(stage->center_t, center_t);
    EXPECT_EQ(engine::Time::FixedStepCount(), steps);
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Area/Panel"));
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Dim"));
    EXPECT_FALSE(Shown("PauseMenu/Canvas/Area/ButtonPause"));
    EXPECT_EQ(told, std::vector<bool>{true}) << "once when the pause begins, not every frame";

    ASSERT_TRUE(Click("Panel/ButtonResume"));
    loop.RunFrame(2, 1 / 30.f);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // One frame of two steps adds just 2: the time spent paused is not caught up.
    EXPECT_EQ(engine::Time::FixedStepCount(), steps + 2);
    EXPECT_EQ(stage->stateMachine.CurrentCounter(), counter + 2);
    EXPECT_FALSE(Shown("PauseMenu/Canvas/Area/Panel"));
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Area/ButtonPause"));
}

TEST_F(PauseMenuTest, SettingsApplyAtOnceAndAreSaved) {
    content::GameSettings applied;
    int applications = 0;
    // Set before the first frame, so the recorder also hears the settings applied at the start.
    scene.Subsystem<content::SettingsOutlet>().apply = [&](const content::GameSettings& s) {
        applied = s;
        ++applications;
    };
    ASSERT_TRUE(RunUntilRun());
    EXPECT_EQ(applications, 1) << "the saved settings apply once at the start";
    ASSERT_TRUE(Click("ButtonPause"));
    loop.RunFrame(2, 1 / 30.f);
    ASSERT_TRUE(Click("Panel/ButtonHaptics"));
    EXPECT_FALSE(applied.b_haptics);
    ASSERT_TRUE(Click("Panel/ButtonSettings"));
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Area/Settings"));
    EXPECT_FALSE(Shown("PauseMenu/Canvas/Area/Panel"));
    EXPECT_FALSE(Shown("PauseMenu/Canvas/Area/Settings/ButtonReset")) << "offered only where the app asks";
    const char* music = "PauseMenu/Canvas/Area/Settings/ButtonMusic/Label-EN";
    EXPECT_EQ(Label(music), "MUSIC: FULL");
    // Each press moves the volume one place along FULL, LOW, OFF. Two presses on music and one on
    // effects leave them at different levels, so mixing the two up would show in the checks below.
    ASSERT_TRUE(Click("Settings/ButtonMusic"));
    EXPECT_EQ(Label(music), "MUSIC: LOW");
    ASSERT_TRUE(Click("Settings/ButtonMusic"));
    EXPECT_EQ(Label(music), "MUSIC: OFF");
    ASSERT_TRUE(Click("Settings/ButtonEffects"));
    EXPECT_EQ(Label("PauseMenu/Canvas/Area/Settings/ButtonEffects/Label-JP"), "SE：小");
    for (const char* button : {"Settings/ButtonShake", "Settings/ButtonFlashes", "Settings/ButtonLargeText"})
        ASSERT_TRUE(Click(button)) << button;
    EXPECT_EQ(applied.music_volume, content::GameSettings::kVolumeOff);
    EXPECT_EQ(applied.effects_volume, content::GameSettings::kVolumeLow);
    EXPECT_FALSE(applied.b_shake);
    EXPECT_FALSE(applied.b_flashes);
    EXPECT_TRUE(applied.b_large_text);
    EXPECT_EQ(Label("PauseMenu/Canvas/Area/Settings/ButtonShake/Label-EN"), "SCREEN SHAKE: OFF");
    // The test has put its own recorder in `apply`, so these values must reach the scene by
    // another way than that callback.
    EXPECT_FALSE(scene.Subsystem<FeedbackStyle>().b_shake) << "the effects follow at once";
    EXPECT_FALSE(scene.Subsystem<FeedbackStyle>().b_flashes);
    EXPECT_FLOAT_EQ(scene.Subsystem<engine::UiCanvasSystem>().text_scale, content::kLargeTextScale);
    ASSERT_TRUE(Click("Settings/ButtonBack"));
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Area/Panel"));
    EXPECT_EQ(Label("PauseMenu/Canvas/Area/Panel/ButtonHaptics/Label-JP"), "バイブ：オフ");

    const std::string hint_en = std::string(scene_path::kHudCanvas) + "/Area/Hint/Label-EN";
    const std::string hint_ja = std::string(scene_path::kHudCanvas) + "/Area/Hint/Label-JP";
    // The hint belongs to the HUD, so this shows the language reaching labels outside the menu.
    // ActiveSelf looks at the label alone and does not depend on whether its parents are up.
    EXPECT_TRUE(scene.Find(hint_en)->ActiveSelf());
    ASSERT_TRUE(Click("Panel/ButtonJapanese"));
    EXPECT_TRUE(scene.Find(hint_ja)->ActiveSelf());
    EXPECT_FALSE(scene.Find(hint_en)->ActiveSelf());
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Area/Panel/Title/Title-JP"));
    EXPECT_FALSE(Shown("PauseMenu/Canvas/Area/Panel/Title/Title-EN"));
    EXPECT_EQ(engine::Language::Get(), engine::SystemLanguage::JAPANESE) << "screens shown later follow too";

    // Parsing the raw text checks what was written, not what the store holds in memory.
    content::SavedProgress back;
    std::string why;
    ASSERT_EQ(content::ParseSavedProgress(saved, back, why), content::SavedProgressRead::OK) << why;
    EXPECT_EQ(back.settings.music_volume, content::GameSettings::kVolumeOff);
    EXPECT_EQ(back.settings.effects_volume, content::GameSettings::kVolumeLow);
    EXPECT_TRUE(back.settings.b_large_text);
    EXPECT_FALSE(back.settings.b_shake);
    EXPECT_FALSE(back.settings.b_haptics);
    EXPECT_TRUE(back.settings.b_language_chosen);
    EXPECT_EQ(back.settings.language, engine::SystemLanguage::JAPANESE);

    ASSERT_TRUE(Click("Panel/ButtonEnglish"));
    EXPECT_TRUE(scene.Find(hint_en)->ActiveSelf());
    EXPECT_FALSE(scene.Find(hint_ja)->ActiveSelf());
}

// "Reset progress" asks first: Cancel keeps everything, Reset forgets the stage reached (the
// settings stay) and starts again on stage 1.
TEST_F(PauseMenuTest, ResetProgressAsksFirstAndKeepsTheSettings) {
    // Without this flag the button stays hidden, as the settings test checks.
    scene.Subsystem<content::SettingsOutlet>().b_offer_reset = true;
    std::vector<int> loads;
    // Replaces the real load with a recorder, so the scene is not built again and `store` and the
    // paths stay usable to the end.
    scene.Subsystem<content::StageChoice>().load = [&](int map_index) { loads.push_back(map_index); };
    ASSERT_TRUE(RunUntilRun());
    auto& store = scene.Subsystem<content::ProgressStore>();
    store.SetMapIndex(6);
    ASSERT_TRUE(Click("ButtonPause"));
    loop.RunFrame(2, 1 / 30.f);
    ASSERT_TRUE(Click("Panel/ButtonSettings"));
    // Changes one setting from its default, so that its survival of the reset can be seen.
    ASSERT_TRUE(Click("Settings/ButtonLargeText"));
    loop.RunFrame(1, 1 / 30.f);
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Area/Settings/ButtonReset"));
    ASSERT_TRUE(Click("Settings/ButtonReset"));
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Area/ConfirmReset"));
    ASSERT_TRUE(Click("ConfirmReset/ButtonBack"));
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Area/Settings"));
    EXPECT_EQ(store.Progress().map_index, 6) << "cancelled";
    ASSERT_TRUE(Click("Settings/ButtonReset"));
    ASSERT_TRUE(Click("ConfirmReset/ButtonConfirm"));
    // One entry proves that Cancel loaded nothing and that Confirm loaded map 0 once.
    EXPECT_EQ(loads, std::vector<int>{0});
    EXPECT_FALSE(scene.Paused());
    content::SavedProgress back;
    std::string why;
    ASSERT_EQ(content::ParseSavedProgress(saved, back, why), content::SavedProgressRead::OK) << why;
    EXPECT_EQ(back.map_index, 0);
    EXPECT_TRUE(back.settings.b_large_text);
}

TEST_F(PauseMenuTest, AWonStageSavesTheNextMap) {
    ASSERT_TRUE(RunUntilRun());
    EXPECT_TRUE(saved.empty()) << "starting the map it was saved on writes nothing";
    DebugParams* params = DebugParams::Find();
    ASSERT_NE(params, nullptr);
    // No input is given in this test; with these values the stage is expected to be won by itself
    // within the 3000 frames allowed below.
    params->skip_frame = 1;
    params->skip_speed = 8;
    params->b_not_fail = true;
    RoadSceneBuilder* builder = scene.Find(scene_path::kStageRoot)->GetComponent<RoadSceneBuilder>();
    for (int i = 0; i < 3000 && builder->map_index == 0; ++i) loop.RunFrame(2, 1 / 30.f);
    ASSERT_EQ(builder->map_index, 1);
    loop.RunFrame(2, 1 / 30.f);
    // `map_index` counts from 0 and `stage` from 1, so the second stage is saved as 1 and 2.
    EXPECT_NE(saved.find("\"map_index\":1,\"stage\":2"), std::string::npos) << saved;
}

// Restart resumes and plays the stage in play again from its start, as the debug menu's
// restart does: the same map, the run from the beginning, nothing saved.
TEST_F(PauseMenuTest, RestartPlaysTheSameStageAgainFromItsStart) {
    ASSERT_TRUE(RunUntilRun());
    // Three seconds of running carry the stage past its start, so that a run begun again can be
    // told by a smaller center_t.
    for (int i = 0; i < 90; ++i) loop.RunFrame(2, 1 / 30.f);
    RoadScene* stage = Stage();
    const float run_t = stage->center_t;
    ASSERT_GT(run_t, 0.0f);
    const int map = stage->roadSceneBuilder->map_index;
    ASSERT_TRUE(Click("ButtonPause"));
    loop.RunFrame(2, 1 / 30.f);
    ASSERT_TRUE(Click("Panel/ButtonRestart"));
    EXPECT_FALSE(scene.Paused());
    loop.RunFrame(2, 1 / 30.f);
    // Unlike choosing a stage, a restart puts this RoadScene back in START without loading the
    // scene again, so `stage` stays valid.
    EXPECT_EQ(stage->stateMachine.CurrentState(), static_cast<int>(RoadScene::STATE::START));
    EXPECT_FALSE(Shown("PauseMenu/Canvas/Area/Panel"));
    ASSERT_TRUE(RunUntilRun());
    EXPECT_LT(stage->center_t, run_t);
    EXPECT_EQ(stage->roadSceneBuilder->map_index, map);
    EXPECT_TRUE(saved.empty()) << saved;
}

// The Stages page lists the reached stages with their best stars; choosing one loads the scene
// again on it; Back returns to the main page; the stage reached stays where it was.
TEST_F(PauseMenuTest, TheStagesPageListsReachedStagesAndReloadsAtTheChosenOne) {
    content::SavedProgress planted;
    // Index 4 is the fifth stage, so stages 1 to 5 count as reached and 6 to 20 must stay hidden.
    planted.map_index = 4;
    planted.bests[0] = {12, 3};
    // The second number is the stars: `bests[0]` gives three for stage 1 and this one gives one
    // for stage 3. `bests[1]` is left alone, so stage 2 shows none.
    planted.bests[2] = {7, 1};
    ASSERT_TRUE(OpenStagesFrom(planted, content::GameSceneOptions{}.b_campaign));
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Area/Stages"));
    EXPECT_FALSE(Shown("PauseMenu/Canvas/Area/Panel"));
    const std::string grid = "PauseMenu/Canvas/Area/Stages/Grid/";
    for (int stage = 1; stage <= 20; ++stage)
        EXPECT_EQ(Shown((grid + "Stage" + std::to_string(stage)).c_str()), stage <= 5) << "stage " << stage;
    EXPECT_EQ(Label((grid + "Stage1/Stars").c_str()), "★★★");
    EXPECT_EQ(Label((grid + "Stage2/Stars").c_str()), "☆☆☆");
    EXPECT_EQ(Label((grid + "Stage3/Stars").c_str()), "★☆☆");
    EXPECT_FALSE(Click("Stages/Grid/Stage9")) << "an unreached stage is not offered";

    ASSERT_TRUE(Click("Stages/ButtonBack"));
    EXPECT_TRUE(Shown("PauseMenu/Canvas/Area/Panel"));
    EXPECT_FALSE(Shown("PauseMenu/Canvas/Area/Stages"));
    ASSERT_TRUE(Click("Panel/ButtonStages"));
    ASSERT_TRUE(Click("Stages/Grid/Stage3"));
    loop.RunFrame(2, 1 / 30.f);   // the scene loads again at the end of the frame
    EXPECT_FALSE(scene.Paused());
    ASSERT_TRUE(RunUntilRun());
    EXPECT_EQ(Stage()->roadSceneBuilder->map_index, 2);
    EXPECT_FALSE(Shown("PauseMenu/Canvas/Area/Stages"));

    // Winning the replayed stage moves the scene on, never the stage reached back.
    DebugParams* params = DebugParams::Find();
    ASSERT_NE(params, nullptr);
    params->skip_frame = 1;
    params->skip_speed = 8;
    params->b_not_fail = true;
    for (int i = 0; i < 3000 && Stage()->roadSceneBuilder->map_index == 2; ++i) loop.RunFrame(2, 1 / 30.f);
    ASSERT_EQ(Stage()->roadSceneBuilder->map_index, 3);
    loop.RunFrame(2, 1 / 30.f);
    content::SavedProgress back;
    std::string why;
    ASSERT_EQ(content::ParseSavedProgress(saved, back, why), content::SavedProgressRead::OK) << why;
    // The win brought the scene to index 3, which is below the 4 already reached, so the saved
    // value must not follow it.
    EXPECT_EQ(back.map_index, 4);
    EXPECT_EQ(scene.Subsystem<content::ProgressStore>().Progress().map_index, 4);
}

// Daily on the Stages page plays today's stage with its seed; its result names the day, a win
// is the day's best and moves neither the stage reached nor the stages' bests; the next build
// brings the player back to the campaign's stage they left.
TEST_F(PauseMenuTest, DailyPlaysTheDaysStageThenReturnsToTheCampaignStage) {
    content::SavedProgress planted;
    planted.map_index = 4;
    ASSERT_TRUE(OpenStagesFrom(planted, true));
    ASSERT_TRUE(Shown("PauseMenu/Canvas/Area/Stages/ButtonDaily"));
    EXPECT_EQ(Label("PauseMenu/Canvas/Area/Stages/ButtonDaily/Label-EN"), "DAILY");
    ASSERT_TRUE(Click("Stages/ButtonDaily"));
    loop.RunFrame(2, 1 / 30.f);   // the scene loads again at the end of the frame
    EXPECT_FALSE(scene.Paused());
    // The expected stage is worked out from the date by DailyStageOn, as it changes from day to
    // day.
    const content::DAILY_STAGE today = content::DailyStageOn(content::DailyToday());
    ASSERT_TRUE(RunUntilRun());
    EXPECT_EQ(Stage()->roadSceneBuilder->map_index, today.map_index);

    DebugParams* params = DebugParams::Find();
    ASSERT_NE(params, nullptr);
    params->skip_frame = 1;
    params->skip_speed = 8;
    params->b_not_fail = true;
    const std::string daily = "Game/StageResult/Canvas/Area/Daily";
    bool b_date_shown = false;
    // Stops at the first frame that shows the date, so the labels are read while the result is
    // still up.
    for (int i = 0; i < 3000 && !b_date_shown; ++i) {
        loop.RunFrame(2, 1 / 30.f);
        b_date_shown = Shown(daily.c_str());
    }
    ASSERT_TRUE(b_date_shown);
    EXPECT_EQ(Label((daily + "/Label-EN").c_str()), "DAILY " + content::DailyDateText(today.day));
    EXPECT_EQ(Label((daily + "/Label-JP").c_str()), "デイリー " + content::DailyDateText(today.day));
    EXPECT_FALSE(Shown("Game/StageResult/Canvas/Area/CampaignComplete"));
    // Stage() is null while no stage root exists, and the builder handle is checked as well, so
    // both cases count as not there yet.
    auto on_campaign_stage = [this] {
        const RoadSceneBuilder* builder = Stage() ? Stage()->roadSceneBuilder.Get() : nullptr;
        return builder && builder->map_index == 4;
    };
    for (int i = 0; i < 3000 && !on_campaign_stage(); ++i) loop.RunFrame(2, 1 / 30.f);
    ASSERT_TRUE(RunUntilRun());
    EXPECT_TRUE(on_campaign_stage()) << "back on the campaign's stage";
    EXPECT_FALSE(Shown(daily.c_str()));
    content::SavedProgress back;
    std::string why;
    ASSERT_EQ(content::ParseSavedProgress(saved, back, why), content::SavedProgressRead::OK) << why;
    EXPECT_EQ(back.map_index, 4) << "the daily stage is no campaign progress";
    EXPECT_EQ(back.daily.day, today.day);
    // The day alone would not show that a win was recorded; a `live` above 0 does.
    EXPECT_GT(back.daily.live, 0);
    // No bests were planted, so one written for the daily stage would make the two differ.
    EXPECT_EQ(back.bests, planted.bests);
}
