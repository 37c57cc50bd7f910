#pragma once
// The behaviour of an enemy, owned by its Enemy: virtual operations with harmless defaults,
// plus turning and the model's animation values shared by the concrete behaviours.
#include <cstdint>
#include <string_view>
#include <vector>

#include "actors/MemberBox.h"
#include "engine/math/Types.h"

namespace engine {
class Animator;
}

class Enemy;
class TeamMember;

class EnemyAI {
public:
    // Values of the model's integer animation parameter "state".
    enum class ANIM : std::int32_t {
        IDLE = 0,
        RUN1 = 10,
        RUN1FAST = 11,
        DEATH1 = 20,
        DEATH1_SLOW = 21,
        EAT = 30,
        ROAR = 40,
        SCREECH1 = 50,
    };

    EnemyAI() = default;
    EnemyAI(const EnemyAI&) = delete;
    EnemyAI& operator=(const EnemyAI&) = delete;
    virtual ~EnemyAI() = default;

    Enemy* enemy = nullptr;   // the owner; set by Enemy::InitParam

    virtual void InitParam() {}
    virtual void UpdateOne() {}
    virtual void OnHitSpear() {}
    // `member_box` is the box of team_members, shared by all enemies of a step.
    virtual void CheckAction(const std::vector<TeamMember*>& /*team_members*/, const MemberBox& /*member_box*/) {}
    virtual bool IsEnableDamage() { return true; }
    // Name of the current state for traces and debugging; empty when there is none.
    virtual std::string_view StateName() const { return {}; }

    // The animator on the first child of the enemy's "srt", or null.
    engine::Animator* GetModelAnim() const;
    void AnimIdle() { SetAnim(ANIM::IDLE); }
    void AnimRun1() { SetAnim(ANIM::RUN1); }
    void AnimRun1Fast() { SetAnim(ANIM::RUN1FAST); }
    void AnimDeath1() { SetAnim(ANIM::DEATH1); }
    void AnimDeath1Slow() { SetAnim(ANIM::DEATH1_SLOW); }
    void AnimEat() { SetAnim(ANIM::EAT); }
    void AnimRoar() { SetAnim(ANIM::ROAR); }
    void AnimScreech1() { SetAnim(ANIM::SCREECH1); }

protected:
    // Turns the enemy's node a fifth of the way towards facing pos_look with its +z.
    void LookLerp(const engine::Vec3& pos_look);
    void SetAnim(ANIM value);
};
