#include "stage/RoadScene.h"

RoadScene::RoadScene() : Cloneable(engine::PHASE_FIXED) {}

// The phase machine's handlers are bound to their owner, so a copy starts with a machine of
// its own (registered again by its InitParam).
RoadScene::RoadScene(const RoadScene& other) : Cloneable(other) {
    center_t = other.center_t;
    move_speede = other.move_speede;
    b_update_camera = other.b_update_camera;
}

const char* RoadScene::StateName(STATE state) {
    switch (state) {
        case STATE::NONE: return "NONE";
        case STATE::INIT: return "INIT";
        case STATE::START: return "START";
        case STATE::RUN: return "RUN";
        case STATE::FAIL: return "FAIL";
        case STATE::BOSS_BATTLE_START: return "BOSS_BATTLE_START";
        case STATE::BOSS_BATTLE: return "BOSS_BATTLE";
        case STATE::BOSS_BATTLE_WIN_PRE: return "BOSS_BATTLE_WIN_PRE";
        case STATE::BOSS_BATTLE_WIN: return "BOSS_BATTLE_WIN";
        case STATE::BOSS_BATTLE_LOSE: return "BOSS_BATTLE_LOSE";
    }
    return "";
}

void RoadScene::InitParam() {}
void RoadScene::StartStage() { stateMachine.SetState(STATE::INIT); }
void RoadScene::ClearData() {}
void RoadScene::DebugRunSkip() {}
std::int32_t RoadScene::GetLiveCount() const { return 0; }
void RoadScene::FixedUpdate() {}
void RoadScene::Update_NONE() {}
void RoadScene::Update_INIT() {}
void RoadScene::Update_START() {}
void RoadScene::Update_RUN() {}
void RoadScene::Update_FAIL() {}
void RoadScene::Update_BOSS_BATTLE_START() {}
void RoadScene::Update_BOSS_BATTLE() {}
void RoadScene::Update_BOSS_BATTLE_WIN_PRE() {}
void RoadScene::Update_BOSS_BATTLE_WIN() {}
void RoadScene::Update_BOSS_BATTLE_LOSE() {}
void RoadScene::RegisterActions() {}
void RoadScene::UpdateSteering() {}
TeamMember* RoadScene::FindEatTarget() const { return nullptr; }
std::int32_t RoadScene::CountRunLive() const { return 0; }
Effect3D* RoadScene::GetEffect3D() const { return nullptr; }
