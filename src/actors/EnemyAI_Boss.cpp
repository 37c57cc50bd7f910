#include "actors/EnemyAI_Boss.h"

#include "core/AnimCallbackEvent.h"

EnemyAI_Boss::EnemyAI_Boss() : end_callback([] {}) {}
EnemyAI_Boss::~EnemyAI_Boss() = default;

void EnemyAI_Boss::InitParam() {}
void EnemyAI_Boss::UpdateOne() {}
std::string_view EnemyAI_Boss::StateName() const { return StateName(GetState()); }
std::string_view EnemyAI_Boss::StateName(STATE /*state*/) { return {}; }
void EnemyAI_Boss::SetLookTarget(TeamMember* tm) { target = tm; }
void EnemyAI_Boss::SetStateEat(Callback _end_callback) { end_callback = std::move(_end_callback); }
void EnemyAI_Boss::SetStateIdle() {}
void EnemyAI_Boss::SetStateDeath() {}
void EnemyAI_Boss::Update_IDLE() {}
void EnemyAI_Boss::Update_LOOK() {}
void EnemyAI_Boss::Update_EAT() {}
void EnemyAI_Boss::Update_DEATH() {}
void EnemyAI_Boss::OnEatEvent(const std::string& /*n*/) {}
