#include "actors/TeamMember.h"

engine::Handle<DebugParams> TeamMember::debugParams;

const char* TeamMember::StateName(STATE state) {
    switch (state) {
        case STATE::NONE: return "NONE";
        case STATE::START: return "START";
        case STATE::HOLD: return "HOLD";
        case STATE::HOLD_OUT: return "HOLD_OUT";
        case STATE::WAIT: return "WAIT";
        case STATE::MOVE: return "MOVE";
        case STATE::ATTACK: return "ATTACK";
        case STATE::TAKE_AWAY: return "TAKE_AWAY";
        case STATE::WIN_DANCE: return "WIN_DANCE";
    }
    return "";
}

TeamMember::TeamMember(const TeamMember& other)
    : engine::Cloneable<TeamMember>(other),
      target_point(other.target_point),
      attack_point(other.attack_point),
      attack_pos(other.attack_pos),
      target_enemy(other.target_enemy),
      target_week_point(other.target_week_point),
      help(other.help),
      attack_interval(other.attack_interval),
      b_attack(other.b_attack),
      b_force_warp(other.b_force_warp),
      warp_distance(other.warp_distance),
      speed_rate(other.speed_rate),
      win_look_pos(other.win_look_pos),
      anim(other.anim),
      local_hand(other.local_hand),
      takeaway_root(other.takeaway_root),
      srt(other.srt),
      pole(other.pole) {}

void TeamMember::RemapClone(const engine::CloneMap& /*map*/) {}
void TeamMember::InitParam() {}
void TeamMember::ResetParam() {}
void TeamMember::UpdateOne() {}
void TeamMember::SetStateStart() {}
bool TeamMember::IsStart() const { return stateMachine.IsStateEq(STATE::START); }
void TeamMember::StartMove() {}
void TeamMember::StartHold() {}
void TeamMember::StartAttack() {}
void TeamMember::SetLock(engine::Node* _takeaway_root) { takeaway_root = _takeaway_root; }
bool TeamMember::IsTakeAway() const { return stateMachine.IsStateEq(STATE::TAKE_AWAY); }
bool TeamMember::IsActiveState() const {
    return stateMachine.IsStateEqIn({STATE::WAIT, STATE::MOVE, STATE::ATTACK});
}
void TeamMember::SetStateWin() {}
void TeamMember::LookCamera(float /*t*/) {}
void TeamMember::RegisterActions() {}
void TeamMember::Update_NONE() {}
void TeamMember::Update_START() {}
void TeamMember::Update_HOLD() {}
void TeamMember::Update_HOLD_OUT() {}
void TeamMember::Update_WAIT() {}
void TeamMember::Update_MOVE() {}
void TeamMember::Update_ATTACK() {}
void TeamMember::Update_TAKE_AWAY() {}
void TeamMember::Update_WIN_DANCE() {}
void TeamMember::UpdateHeight(float /*offset_y*/) {}
void TeamMember::CommonMove(float /*speed_max*/, bool /*b_look_front*/) {}
void TeamMember::SetAnimState(ANIM value) { SetAnimState(static_cast<std::int32_t>(value)); }
void TeamMember::SetAnimState(std::int32_t /*value*/) {}
void TeamMember::ReleaseSpear() {}
