#pragma once
// An ordinary enemy: stands until a fighting member comes within reach, charges in a straight
// line, seizes the nearest member it touches and runs off the road with it; when its hit
// points are gone it plays its death and asks for the meeting effect.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/SimpleStateMachine.h"
#include "actors/EnemyAI.h"
#include "engine/math/Types.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
}
class DebugParams;

class EnemyAI_Default : public EnemyAI {
public:
    enum class STATE : std::int32_t {
        NONE = 0,
        STAY = 1,
        ATTACK = 2,
        RUNAWAY = 3,
        STEEL = 4,
    };
    using EnemyCallback = std::function<void(Enemy*)>;

    EnemyAI_Default();

    // Called once with the enemy, on the 11th step of RUNAWAY.
    EnemyCallback callback_meet;

    // Shared by all ordinary enemies; fetched on the first UpdateOne of any of them.
    static const engine::ContextLocal<engine::Handle<DebugParams>> debugParams;   // each game's

    void InitParam() override;
    void UpdateOne() override;
    void CheckAction(const std::vector<TeamMember*>& team_members, const MemberBox& member_box) override;
    bool IsEnableDamage() override;
    std::string_view StateName() const override;

    STATE GetState() const { return static_cast<STATE>(stateMachine.CurrentState()); }
    std::int32_t GetStateCount() const { return stateMachine.CurrentCounter(); }
    TeamMember* GetAttackTarget() const { return attack_target.Get(); }
    const engine::Vec3& GetMoveDir() const { return move_dir; }
    static std::string_view StateName(STATE state);

private:
    // The nearest member that passes `_is_target` (inlined: it runs for every member, every step).
    template <class MemberPredicate>
    TeamMember* FindNear(const std::vector<TeamMember*>& team_members, MemberPredicate _is_target) const;

    void Update_STAY();
    void Update_ATTACK();
    void Update_RUNAWAY();
    void Update_STEEL();

    SimpleStateMachine stateMachine;
    engine::Handle<TeamMember> attack_target;
    engine::Handle<engine::Node> lock_target;   // where a seized member is carried
    engine::Vec3 move_dir{0.0f, 0.0f, 0.0f};
};
