// The HUD's stage label: a campaign stage shows its number, a daily stage says it is the
// daily one (not its index in the campaign), in both languages.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/GameScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiText.h"
#include "session/DailyStage.h"
#include "startup/ScenePaths.h"

namespace {

struct LABELS {
    std::string en, ja;
};

// Builds a whole game scene with the given options, runs it for 90 frames (3 seconds) and reads
// the label's face in both languages. The texts are returned as copies, since the scene and its
// nodes end with this function.
LABELS LabelsAfterStart(const content::GameSceneOptions& options) {
    engine::SetLogSink([](std::string_view) {});
    engine::Screen::SetSize(540, 960);
    engine::Scene scene;
    scene.Load([options](engine::Scene& s) { content::BuildGameScene(s, options); });
    engine::FrameLoop loop(scene);
    for (int frame = 0; frame < 90; ++frame) loop.RunFrame(2, 1 / 30.f);
    auto text = [&scene](const char* variant) {
        const engine::Node* face =
            scene.Find(std::string(scene_path::kHudCanvas) + "/Area/Stage/" + variant + "/Face");
        // A missing node or text component gives "(none)", so the comparison fails with a readable
        // value instead of a crash.
        const auto* ui = face ? face->GetComponent<engine::UiText>() : nullptr;
        return ui ? ui->text : std::string("(none)");
    };
    LABELS labels{text("Text-EN"), text("Text-JP")};
    engine::SetLogSink(nullptr);
    return labels;
}

TEST(StageLabelTest, ACampaignStageShowsItsNumberAndADailyStageSaysDaily) {
    content::GameSceneOptions campaign;
    campaign.b_campaign = true;
    // The index counts from 0 and the label from 1, so 4 reads as stage 5.
    campaign.map_index = 4;
    const LABELS numbered = LabelsAfterStart(campaign);
    EXPECT_EQ(numbered.en, "STAGE 5");
    EXPECT_EQ(numbered.ja, "ステージ 5");

    // The copy keeps the campaign flag and index 4, so the daily stage has to win over both for
    // the label to change.
    content::GameSceneOptions daily = campaign;
    daily.daily = content::DailyStageOn(20820);   // 2027-01-02: a stage beyond the first two
    ASSERT_NE(daily.daily->map_index, 4);
    const LABELS labelled = LabelsAfterStart(daily);
    EXPECT_EQ(labelled.en, "DAILY");
    EXPECT_EQ(labelled.ja, "デイリー");
}

}  // namespace
