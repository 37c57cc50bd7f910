#include "content/GameScene.h"

#include "content/CampaignChapters.h"
#include "content/FeedbackEffects.h"
#include "content/MeetEffects.h"
#include "session/DailyReturn.h"
#include "session/DailyStage.h"
#include "session/PauseMenu.h"
#include "session/ProgressKeeper.h"
#include "session/SavedProgress.h"
#include "session/StageChoice.h"
#include "session/StageResult.h"
#include "content/Campaign.h"
#include "content/StageTemplates.h"
#include "core/ResourceLoader.h"
#include "core/ResourceManager.h"
#include "engine/platform/Random.h"
#include "hud/CourseProgress.h"
#include "hud/SignLayout.h"
#include "engine/scene/Scene.h"
#include "feedback/StageEventWatcher.h"
#include "presentation/HalfLightManager.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "startup/DebugParams.h"
#include "startup/GlobalObject.h"
#include "startup/ScenePaths.h"
#include "startup/Startup.h"

namespace content {
namespace {

// Brings the debug menu up once: the stage controller hides it when it initialises, so this
// waits until the stage root has been switched on.
class DebugMenuReveal : public engine::Cloneable<DebugMenuReveal> {
public:
    void Update() override {
        if (b_done) return;
        engine::Node* stage = GetNode()->Find(scene_path::kStageRootName);
        if (!stage || !stage->ActiveSelf()) return;
        if (engine::Node* menu = stage->Find("DebugMenu")) menu->SetActive(true);
        b_done = true;
    }

private:
    bool b_done = false;
};

static_assert(2 * kChapterCount == SavedProgress::kBestStages, "a best for every stage of the campaign");

// The two- and three-star thresholds of a map: its chapter's notes, where they name them.
std::function<std::array<int, 2>(int)> ChapterThresholds(engine::Node* root) {
    engine::Handle<CampaignChapters> chapters(root->GetComponent<CampaignChapters>());
    return [chapters](int map_index) {
        const CampaignChapters* c = chapters.Get();
        if (!c) return StageResult::kDefaultThresholds;
        const auto& stars = c->Notes().stars[map_index < 0 ? 0 : map_index % 2];
        return std::array<int, 2>{stars[0], stars[1]};
    };
}

}  // namespace

void BuildGameScene(engine::Scene& scene, const GameSceneOptions& options) {
    engine::Node* core = scene.CreateNode("SystemCore");
    core->AddComponent<GlobalObject>();
    core->AddComponent<ResourceManager>();
    core->AddComponent<ResourceLoader>();
    BuildEffect3D(core);

    engine::Node* debug = scene.CreateNode("DebugParams");
    debug->AddComponent<GlobalObject>();
    debug->AddComponent<DebugParams>();

    engine::Node* root = scene.CreateNode(scene_path::kGame);
    root->AddComponent<Startup>();
    if (options.b_campaign) root->AddComponent<CampaignChapters>();
    root->AddComponent<HalfLightManager>();
    engine::Node* stage = BuildRoadSceneRoot(root);
    stage->GetComponent<RoadSceneBuilder>()->map_index = options.daily ? options.daily->map_index : options.map_index;
    // The day's seed: nothing draws from the generator before the stage starts.
    if (options.daily) engine::Random::Seed(options.daily->seed);
    if (options.b_debug_menu) root->AddComponent<DebugMenuReveal>();
    root->AddComponent<StageEventWatcher>();   // after the stage: sees each step's outcome
    StageResult* result = BuildStageResult(root);   // after the stage too: reads each step's phase
    // Bests belong to the campaign's stages; another map-data file's stages keep none.
    result->b_keep_bests = options.b_campaign && !options.daily;
    if (options.b_campaign) result->thresholds = ChapterThresholds(root);
    if (options.daily) {
        result->daily_day = options.daily->day;
        if (engine::Node* hud = stage->Find("Hud"); hud && options.daily->day >= 0)
            if (auto* progress = hud->GetComponent<hud::CourseProgress>()) progress->b_daily = true;
        root->AddComponent<DailyReturn>()->return_map_index = options.return_map_index;
    }
    StageChoice& choice = scene.Subsystem<StageChoice>();
    choice.load = [&scene, options](int map_index) {
        GameSceneOptions chosen = options;
        chosen.daily.reset();
        chosen.map_index = map_index;
        scene.Load([chosen](engine::Scene& s) { BuildGameScene(s, chosen); });
    };
    // The daily stages are the campaign's: another map-data file has none.
    if (options.b_campaign)
        choice.daily = [&scene, options] {
            GameSceneOptions chosen = options;
            if (!options.daily) {   // from the campaign: back to the stage in play afterwards
                const RoadScene* playing = RoadScene::Find(scene);
                const RoadSceneBuilder* builder = playing ? playing->roadSceneBuilder.Get() : nullptr;
                chosen.return_map_index = builder ? builder->map_index : options.map_index;
            }
            chosen.daily = DailyStageOn(DailyToday());
            scene.Load([chosen](engine::Scene& s) { BuildGameScene(s, chosen); });
        };
    if (options.b_visual_feedback) {
        BuildFeedback(root);
        root->CreateChild("SignLayout")->AddComponent<hud::SignLayout>();
    }
    if (!options.daily) root->AddComponent<ProgressKeeper>();   // a daily stage is no campaign progress
    BuildPauseMenu(scene);
}

void BuildGameScene(engine::Scene& scene) { BuildGameScene(scene, GameSceneOptions{}); }

}  // namespace content
