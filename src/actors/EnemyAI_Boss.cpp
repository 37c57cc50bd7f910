/*
 * Runs the boss's states and turns the events of the eat animation into holding and releasing a
 * member. SetLookTarget has to come before SetStateEat, because eating works on the target stored
 * there. The first step of EAT hangs OnEatEvent on the model's relay; eat_start fills eat_target,
 * and from then on Update_EAT moves that node with the jaws. eat_end clears both handles and then
 * runs the end callback.
 */
#include "actors/EnemyAI_Boss.h"

#include "actors/Enemy.h"
#include "actors/TeamMember.h"
#include "core/AnimCallbackEvent.h"
#include "core/NodeChecker.h"
#include "engine/scene/Node.h"

namespace {
constexpr std::int32_t LOOK_STEPS = 60;   // a look not cut short by an eat order ends in IDLE

// Stands in for a missing callback, in the constructor and when SetStateEat is given none.
const Callback& Ignore() {
    static const Callback ignore = [] {};
    return ignore;
}
}  // namespace

EnemyAI_Boss::EnemyAI_Boss() : end_callback(Ignore()) {}

EnemyAI_Boss::~EnemyAI_Boss() {
    // The handler captures this, so a later event would otherwise call into a destroyed object.
    if (AnimCallbackEvent* r = relay.Get()) r->SetCallback(nullptr);
}

void EnemyAI_Boss::InitParam() {
    stateMachine.SetAction(STATE::WAIT, [this] { Update_WAIT(); });
    stateMachine.SetAction(STATE::IDLE, [this] { Update_IDLE(); });
    stateMachine.SetAction(STATE::LOOK, [this] { Update_LOOK(); });
    stateMachine.SetAction(STATE::EAT, [this] { Update_EAT(); });
    stateMachine.SetAction(STATE::DEATH, [this] { Update_DEATH(); });
    stateMachine.SetState(STATE::WAIT);

    engine::Node* node = enemy->GetNode();
    lock_target = nullptr;
    NodeChecker::run(node, -1, [this](engine::Node* current, engine::Node*, std::int32_t) {
        if (current->Name() != "lock_target") return true;
        lock_target = current;
        return false;
    });
    end_center = node->Find("end_center");
}

void EnemyAI_Boss::UpdateOne() { stateMachine.Run(); }

void EnemyAI_Boss::SetLookTarget(TeamMember* tm) {
    target = tm;
    // Null drops the target but leaves the state as it is.
    if (tm) stateMachine.SetState(STATE::LOOK);
}

void EnemyAI_Boss::SetStateEat(Callback _end_callback) {
    end_callback = _end_callback ? std::move(_end_callback) : Ignore();
    stateMachine.SetState(STATE::EAT);
}

void EnemyAI_Boss::SetStateIdle() { stateMachine.SetState(STATE::IDLE); }

void EnemyAI_Boss::SetStateDeath() { stateMachine.SetState(STATE::DEATH); }

void EnemyAI_Boss::Update_IDLE() {
    if (stateMachine.CurrentCounter() == 0) AnimIdle();
}

void EnemyAI_Boss::Update_LOOK() {
    if (const TeamMember* tm = target.Get()) {
        // Mirrored away from the target: the node's +z turns away, so the model faces it.
        const engine::Vec3 b = enemy->GetNode()->Position();
        const engine::Vec3 t = tm->GetNode()->Position();
        // With the boss at z 10 and the member at z 4, the point is at z 10 - (4 - 10) = 16.
        LookLerp(b - (t - b));
    }
    const std::int32_t cnt = stateMachine.CurrentCounter();
    if (cnt == 0) AnimRun1();
    if (cnt == LOOK_STEPS) stateMachine.SetState(STATE::IDLE);
}

void EnemyAI_Boss::Update_EAT() {
    if (stateMachine.CurrentCounter() == 0) {
        // A member left from an earlier meal must not follow the jaws before the new eat_start.
        eat_target = nullptr;
        engine::Node* srt = enemy->GetNode()->Find("srt");
        AnimCallbackEvent* r =
            srt && srt->ChildCount() > 0 ? srt->Child(0)->GetComponent<AnimCallbackEvent>() : nullptr;
        if (r) {
            r->SetCallback([this](const std::string& n) { OnEatEvent(n); });
            relay = r;
        }
        AnimEat();
    }
    engine::Node* held = eat_target.Get();
    const engine::Node* jaws = lock_target.Get();
    if (held && jaws) {
        held->SetPosition(jaws->Position());
        held->SetRotation(jaws->Rotation());
    }
}

void EnemyAI_Boss::Update_DEATH() {
    if (stateMachine.CurrentCounter() == 0) AnimDeath1Slow();
}

void EnemyAI_Boss::OnEatEvent(const std::string& n) {
    // For a destroyed member Get() gives null while IsNull() stays false, which is how eat_end
    // still counts; once target is cleared below, a repeated eat_end is ignored.
    TeamMember* tm = target.Get();
    if (n == "eat_start" && tm) {
        eat_target = tm->GetNode();
        tm->SetLock(lock_target.Get());
    }
    // The end is reported even when the member is gone by then: the battle waits for it.
    if (n == "eat_end" && (tm || !target.IsNull())) {
        if (tm)
            if (engine::Node* srt = tm->GetNode()->Find("srt")) srt->SetActive(false);
        // Cleared ahead of the callback, so that a new target chosen in there survives.
        target = nullptr;
        eat_target = nullptr;
        // Reset before the call: a callback that installs the next one is not overwritten.
        Callback cb = std::move(end_callback);
        end_callback = Ignore();
        if (cb) cb();
    }
}

std::string_view EnemyAI_Boss::StateName() const { return StateName(GetState()); }

std::string_view EnemyAI_Boss::StateName(STATE state) {
    switch (state) {
        case STATE::WAIT: return "WAIT";
        case STATE::IDLE: return "IDLE";
        case STATE::LOOK: return "LOOK";
        case STATE::EAT: return "EAT";
        case STATE::DEATH: return "DEATH";
    }
    // Reached for a number outside the enum, which GetState's cast would let through.
    return {};
}
