/*
 * Runs start-up as a state machine stepped once per Update. OnStart registers a handler for each
 * state and covers the screen; NONE then passes on to SETTING, which waits for the loader, and
 * READY, the last state entered here, launches the stage.
 */
#include "startup/Startup.h"

#include "core/ResourceLoader.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "presentation/Effect2D.h"
#include "stage/RoadScene.h"
#include "startup/FaceBookHelper.h"
#include "startup/GlobalObject.h"
#include "startup/ScenePaths.h"

void Startup::OnCreate() {
    engine::Screen::SetOrientation(engine::Orientation::PORTRAIT);
    engine::Screen::SetTargetFrameRate(30);
}

void Startup::OnStart() {
    FaceBookHelper::Init();
    stateMachine.SetAction(STATE::NONE, [this] { Update_NONE(); });
    stateMachine.SetAction(STATE::SETTING, [this] { Update_SETTING(); });
    stateMachine.SetAction(STATE::READY, [this] { Update_READY(); });
    stateMachine.SetAction(STATE::ERROR, [this] { Update_ERROR(); });
    stateMachine.SetAction(STATE::UPGRADE, [this] { Update_UPGRADE(); });
    stateMachine.SetState(STATE::NONE);

    engine::Node* node = GetNode();
    // Update_READY looks this node up again while it is still inactive, then activates it.
    if (engine::Node* stage_root = node->Find(scene_path::kStageRootName)) stage_root->SetActive(false);
    if (engine::Node* effect_node = node->Find(scene_path::kEffect2DInStage))
        if (auto* effect2d = effect_node->GetComponent<Effect2D>()) effect2d->ShowBlack();
}

void Startup::Update() { stateMachine.Run(); }

void Startup::Update_NONE() { stateMachine.SetState(STATE::SETTING); }

void Startup::Update_SETTING() {
    GlobalObject* core = GlobalObject::GetInstance("SystemCore");
    ResourceLoader* loader = core ? core->GetNode()->GetComponent<ResourceLoader>() : nullptr;
    // Without the loader there is nothing to wait for; the scene must provide it.
    if (!loader) return;
    // Requested at counter 0 only, so later runs just poll. The request precedes the IsLoading
    // check, as a loader still idle would otherwise pass for finished.
    if (stateMachine.CurrentCounter() == 0) loader->AddResource("mapdata/mapdata", "mapdata", "no group");
    if (!loader->IsLoading()) stateMachine.SetState(STATE::READY);
}

void Startup::Update_READY() {
    // The machine stays in READY, so this guard keeps later updates from starting the stage again.
    if (stateMachine.CurrentCounter() != 0) return;
    engine::Node* stage_root = GetNode()->Find(scene_path::kStageRootName);
    RoadScene* road_scene = stage_root ? stage_root->GetComponent<RoadScene>() : nullptr;
    if (!road_scene) return;
    // The root stays inactive until the parameters are set and the stage has started, so
    // activation comes last.
    road_scene->InitParam();
    road_scene->StartStage();
    road_scene->GetNode()->SetActive(true);
}
