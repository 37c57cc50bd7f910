#include "content/GameScene.h"

#include "content/CampaignChapters.h"
#include "content/FeedbackEffects.h"
#include "content/MeetEffects.h"
#include "session/PauseMenu.h"
#include "session/ProgressKeeper.h"
#include "content/StageTemplates.h"
#include "core/ResourceLoader.h"
#include "core/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "feedback/StageEventWatcher.h"
#include "presentation/HalfLightManager.h"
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
    DebugMenuReveal() : Cloneable(engine::PHASE_UPDATE) {}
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
    stage->GetComponent<RoadSceneBuilder>()->map_index = options.map_index;
    if (options.b_debug_menu) root->AddComponent<DebugMenuReveal>();
    root->AddComponent<StageEventWatcher>();   // after the stage: sees each step's outcome
    if (options.b_visual_feedback) BuildFeedback(root);
    root->AddComponent<ProgressKeeper>();
    BuildPauseMenu(scene);
}

void BuildGameScene(engine::Scene& scene) { BuildGameScene(scene, GameSceneOptions{}); }

}  // namespace content
