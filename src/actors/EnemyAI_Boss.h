#pragma once
// The boss at the road end. It decides nothing itself: the stage's battle orders it to look at
// a member, eat it, idle and die. The eat animation's "eat_start" seizes the member and
// "eat_end" swallows it and hands control back through the end callback.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "actors/EnemyAI.h"
#include "core/Callbacks.h"
#include "core/SimpleStateMachine.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
}
class AnimCallbackEvent;

class EnemyAI_Boss : public EnemyAI {
public:
    enum class STATE : std::int32_t {
        WAIT = 0,
        IDLE = 1,
        LOOK = 2,
        EAT = 3,
        DEATH = 4,
    };

    // When the eat clip raises "eat_start" (the member is seized) and "eat_end" (it is
    // swallowed), in seconds after EAT starts the clip: the eating cycle's timing.
    static constexpr float kBiteTime = 0.9f;
    static constexpr float kSwallowTime = 1.95f;

    EnemyAI_Boss();
    // Takes the eat-event handler back off the relay, which outlives this behaviour when the
    // boss node gets a new one.
    ~EnemyAI_Boss() override;

    engine::Node* end_center = nullptr;   // centre of the winners' circle

    void InitParam() override;
    void UpdateOne() override;
    void OnHitSpear() override {}
    void CheckAction(const std::vector<TeamMember*>& /*team_members*/, const MemberBox& /*member_box*/) override {}
    bool IsEnableDamage() override { return false; }
    std::string_view StateName() const override;

    void SetLookTarget(TeamMember* tm);
    void SetStateEat(Callback _end_callback);
    void SetStateIdle();
    void SetStateDeath();

    STATE GetState() const { return static_cast<STATE>(stateMachine.CurrentState()); }
    std::int32_t GetStateCount() const { return stateMachine.CurrentCounter(); }
    TeamMember* GetTarget() const { return target.Get(); }
    engine::Node* GetEatTarget() const { return eat_target.Get(); }
    static std::string_view StateName(STATE state);

private:
    void Update_WAIT() {}
    void Update_IDLE();
    void Update_LOOK();
    void Update_EAT();
    void Update_DEATH();
    void OnEatEvent(const std::string& n);

    SimpleStateMachine stateMachine;
    engine::Handle<TeamMember> target;
    engine::Handle<engine::Node> eat_target;    // the target's node, held in the jaws
    engine::Handle<engine::Node> lock_target;   // the jaws
    Callback end_callback;
    engine::Handle<AnimCallbackEvent> relay;   // the relay our eat handler is installed on
};
