#pragma once
// One spear thrower: a runner of the team or an ally waiting on a pole. The stage plans (slot,
// target, whether to throw); the member executes: runs to its slot with a capped speed, turns
// smoothly, warps when far behind, throws its pooled spears on a fixed cycle, climbs down
// from its pole, follows a carrier when taken away, and dances at the win.
// It takes no engine phases: the stage data calls UpdateOne once per logic step.
#include <cstdint>
#include <vector>

#include "core/SimpleStateMachine.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine
class DebugParams;
class Enemy;
class Spear;

class TeamMember : public engine::Cloneable<TeamMember> {
public:
    enum class STATE : std::int32_t {
        NONE = 0,
        START = 1,
        HOLD = 2,
        HOLD_OUT = 3,
        WAIT = 4,
        MOVE = 5,
        ATTACK = 6,
        TAKE_AWAY = 7,
        WIN_DANCE = 8,
    };
    // Values of the model's integer animation parameter "state".
    enum class ANIM : std::int32_t {
        RUN = 0,
        HOLD = 10,
        THROW = 20,
        D_START = 101,
        D_CrissCross = 101,
        D_Floss = 102,
        D_HeelToe = 103,
        D_HouseShuffle = 104,
        D_IndianStep = 105,
        D_KneeFlex = 106,
        D_LeoWalk = 107,
        D_MillyRock = 108,
        D_RejectStep = 109,
        D_Shuffle = 110,
        D_MAX = 111,   // exclusive upper bound of the dance draw
        DANCE_1 = 201,
        DANCE_2 = 202,
        DANCE_3 = 203,
        DANCE_4 = 204,
        DANCE_5 = 205,
        DANCE_6 = 206,
    };
    static const char* StateName(STATE state);   // the member's name, "" for no member

    // A copy keeps the tunables, the state and the stage's references; it registers its own
    // handlers when created, redirects its own-subtree references in RemapClone and leaves the
    // original's spears to the original.
    void OnCreate() override { RegisterActions(); }
    void RemapClone(const engine::CloneMap& map) override;

    void InitParam();    // registers the handlers, enters NONE, finds "srt" and "help"
    void ResetParam();   // finds the hand node and the model's animator if not yet found
    void UpdateOne();    // one logic step (called by the stage data)
    void SetStateStart();
    bool IsStart() const;
    void StartMove();     // enters MOVE and hides "Pole"
    void StartHold();     // enters HOLD and shows "Pole"
    void StartAttack();   // enters ATTACK from MOVE only
    void SetLock(engine::Node* _takeaway_root);
    bool IsTakeAway() const { return stateMachine.IsStateEq(STATE::TAKE_AWAY); }
    bool IsActiveState() const {   // WAIT, MOVE or ATTACK: a fighting member
        return stateMachine.IsStateEqIn({STATE::WAIT, STATE::MOVE, STATE::ATTACK});
    }
    void SetStateWin();
    void LookCamera(float t);

    SimpleStateMachine stateMachine;
    // In other objects' subtrees (the stage's markers, its spear pool): held by handle.
    engine::Handle<engine::Node> target_point;   // formation marker to run to
    engine::Handle<engine::Node> attack_point;   // throw target without an enemy
    engine::Vec3 attack_pos{0.0f};          // unused by the game
    std::vector<engine::Handle<Spear>> spear_list;   // own pooled spears (stage clones)
    engine::Handle<Enemy> target_enemy;     // faced and aimed at; disables the warp
    engine::Handle<engine::Node> target_week_point;   // on target_enemy
    engine::Node* help = nullptr;   // the sign over a waiting ally
    std::int32_t attack_interval = -1;
    bool b_attack = true;
    bool b_force_warp = false;   // written by the stage, read by no rule
    float warp_distance = 10;
    float speed_rate = 1;
    static constexpr float far_limit = 35.0f;
    // Shared by all members, fetched from the global object "DebugParams" on first use.
    static const engine::ContextLocal<engine::Handle<DebugParams>> debugParams;   // each game's
    engine::Vec3 win_look_pos{0.0f};

private:
    void RegisterActions();
    void Update_NONE();
    void Update_START();
    void Update_HOLD();
    void Update_HOLD_OUT();
    void Update_WAIT();
    void Update_MOVE();
    void Update_ATTACK();
    void Update_TAKE_AWAY();
    void Update_WIN_DANCE();
    void UpdateHeight(float offset_y);
    void CommonMove(float speed_max, bool b_look_front);
    void SetAnimState(ANIM value);
    void SetAnimState(std::int32_t value);
    void ReleaseSpear();

    engine::Animator* anim = nullptr;
    engine::Node* local_hand = nullptr;
    engine::Handle<engine::Node> takeaway_root;   // the carrier's, followed while taken away
    engine::Node* srt = nullptr;
    engine::Node* pole = nullptr;   // the child "Pole" of a waiting ally
    bool b_far = false;
};
