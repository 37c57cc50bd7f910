#include "actors/EnemyAI_Default.h"

DebugParams* EnemyAI_Default::debugParams = nullptr;

EnemyAI_Default::EnemyAI_Default() : callback_meet([](Enemy*) {}) {}

void EnemyAI_Default::InitParam() {}
void EnemyAI_Default::UpdateOne() {}
void EnemyAI_Default::CheckAction(const std::vector<TeamMember*>& /*team_members*/) {}
bool EnemyAI_Default::IsEnableDamage() { return false; }
std::string_view EnemyAI_Default::StateName() const { return StateName(GetState()); }
std::string_view EnemyAI_Default::StateName(STATE /*state*/) { return {}; }
void EnemyAI_Default::Update_STAY() {}
void EnemyAI_Default::Update_ATTACK() {}
void EnemyAI_Default::Update_RUNAWAY() {}
void EnemyAI_Default::Update_STEEL() {}
