/*
 * Watches the stage's phase each step and asks StageChoice to load the return stage when a new
 * build follows an ended one.
 */
#include "session/DailyReturn.h"

#include "session/StageChoice.h"
#include "engine/scene/Scene.h"
#include "stage/RoadScene.h"

namespace content {

void DailyReturn::FixedUpdate() {
    if (b_returning_) return;
    RoadScene* stage = stage_.Get();
    if (!stage) {
        stage = RoadScene::Find(*GetScene());
        if (!stage) return;
        stage_ = engine::Handle<RoadScene>(stage);
    }
    using STATE = RoadScene::STATE;
    const auto phase = static_cast<STATE>(stage->stateMachine.CurrentState());
    if (phase == STATE::FAIL || phase == STATE::BOSS_BATTLE_WIN || phase == STATE::BOSS_BATTLE_LOSE) b_ended_ = true;
    // INIT or START alone does not trigger the return: an ending must have been seen first, and
    // b_ended_ remembers it after the phase has moved on.
    if (!b_ended_ || (phase != STATE::INIT && phase != STATE::START)) return;
    StageChoice* choice = GetScene()->FindSubsystem<StageChoice>();
    if (!choice || !choice->load) return;
    b_returning_ = true;
    choice->load(return_map_index);
}

}  // namespace content
