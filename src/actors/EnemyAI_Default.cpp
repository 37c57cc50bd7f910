/*
 * Runs an ordinary enemy as a state machine: it waits in STAY, charges a nearby member in ATTACK,
 * and then either carries one off in STEEL or, out of hit points, ends in RUNAWAY. CheckAction
 * makes the transitions that depend on the members' positions, while the Update_ methods move the
 * node and handle a lost target or death. Both sides share the state machine, attack_target and
 * move_dir. InitParam must run first, as it registers the state actions and finds the node a
 * seized member is locked to.
 */
#include "actors/EnemyAI_Default.h"

#include <cmath>

#include "actors/Enemy.h"
#include "actors/TeamMember.h"
#include "core/NodeChecker.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"
#include "startup/DebugParams.h"

namespace {
constexpr float ATTACK_RANGE = 30.0f;       // a fighting member this near starts a charge
constexpr float STEAL_RANGE = 1.0f;         // a member this near is seized during a charge
// About 0.033 units a step at skip_speed 1; the thief below makes 0.1, three times as much.
constexpr float ATTACK_SPEED = 2.0f / 60.0f;    // per step, times skip_speed
constexpr float STEEL_SPEED = 1.0f / 30.0f * 3.0f;   // per step, whatever skip_speed is
constexpr std::int32_t STEEL_TURN_FROM = 60;    // the thief veers off the road from here on
constexpr float STEEL_TURN_RATE = 0.9f;
constexpr std::int32_t MEET_AT = 10;

// Unit vector, or zero for a zero vector (a target straight above or below the enemy).
engine::Vec3 SafeNormalize(const engine::Vec3& v) {
    const float len2 = glm::dot(v, v);
    return len2 > 0.0f ? v / std::sqrt(len2) : engine::Vec3(0.0f);
}
}  // namespace

const engine::ContextLocal<engine::Handle<DebugParams>> EnemyAI_Default::debugParams;

EnemyAI_Default::EnemyAI_Default() {
    static const EnemyCallback ignore = [](Enemy*) {};
    callback_meet = ignore;
}

void EnemyAI_Default::InitParam() {
    stateMachine.SetAction(STATE::STAY, [this] { Update_STAY(); });
    stateMachine.SetAction(STATE::ATTACK, [this] { Update_ATTACK(); });
    stateMachine.SetAction(STATE::RUNAWAY, [this] { Update_RUNAWAY(); });
    stateMachine.SetAction(STATE::STEEL, [this] { Update_STEEL(); });
    stateMachine.SetState(STATE::STAY);

    // Cleared before the search, so a model without such a node leaves the handle empty instead of
    // keeping an earlier result.
    lock_target = nullptr;
    NodeChecker::run(enemy->GetNode(), -1, [this](engine::Node* current, engine::Node*, std::int32_t) {
        if (current->Name() != "lock_target") return true;
        lock_target = current;
        return false;
    });
}

void EnemyAI_Default::UpdateOne() {
    // Refreshes the shared handle before the state runs, because Update_ATTACK reads skip_speed
    // through it without a lookup of its own.
    DebugParams::Cached(debugParams.In(enemy->Context()));
    stateMachine.Run();
}

// Enemy::OnHit asks this, so an enemy that is carrying off a member or already dying loses no more
// points.
bool EnemyAI_Default::IsEnableDamage() { return stateMachine.IsStateEqIn({STATE::STAY, STATE::ATTACK}); }

// Returns the nearest member that passes the predicate, or null if none does; null entries are
// skipped. On a tie the earlier one in the list stays. With squared distances 9, 16 and 4, the
// second is dropped without a root and the third wins at distance 2.
template <class MemberPredicate>
TeamMember* EnemyAI_Default::FindNear(const std::vector<TeamMember*>& team_members,
                                      MemberPredicate _is_target) const {
    const engine::Vec3 pos = enemy->GetNode()->Position();
    TeamMember* best = nullptr;
    float best_d = -1.0f;
    float best_d2 = 0.0f;
    for (TeamMember* tm : team_members) {
        if (!tm || !_is_target(*tm)) continue;
        // The distance is compared as the square root of the squared one, taken only for a
        // candidate whose square is smaller (a larger square never has a smaller root).
        const engine::Vec3 v = pos - tm->GetNode()->Position();
        const float d2 = glm::dot(v, v);
        if (best_d >= 0.0f && d2 >= best_d2) continue;
        const float d = std::sqrt(d2);
        if (best_d < 0.0f || d < best_d) {
            best = tm;
            best_d = d;
            best_d2 = d2;
        }
    }
    return best;
}

void EnemyAI_Default::CheckAction(const std::vector<TeamMember*>& team_members, const MemberBox& member_box) {
    // A hit can bring the points to 0 while the state is still STAY or ATTACK, since the switch to
    // RUNAWAY waits for the next update. Without this test a dead enemy could still charge or
    // seize.
    if (enemy->hit_point <= 0) return;
    const engine::Vec3 pos = enemy->GetNode()->Position();
    if (stateMachine.IsStateEq(STATE::STAY)) {
        // One test against the whole team's box saves the search through the members when none can
        // be in range.
        if (member_box.OutOfReach(pos, ATTACK_RANGE)) return;
        TeamMember* m = FindNear(team_members, [](const TeamMember& tm) { return tm.IsActiveState(); });
        if (m && glm::distance(m->GetNode()->Position(), pos) < ATTACK_RANGE) {
            attack_target = m;
            stateMachine.SetState(STATE::ATTACK);
        }
    } else if (stateMachine.IsStateEq(STATE::ATTACK)) {
        // The shared handle finds the same component as a fresh lookup and refetches it if
        // the global object was replaced, without a search by name per charging enemy.
        if (DebugParams::NotFail(DebugParams::Cached(debugParams.In(enemy->Context())))) return;
        if (member_box.OutOfReach(pos, STEAL_RANGE)) return;
        // Whoever is nearest and not yet taken can be seized, not just the member the charge was
        // aimed at.
        TeamMember* m = FindNear(team_members, [](const TeamMember& tm) { return !tm.IsTakeAway(); });
        if (m && glm::distance(m->GetNode()->Position(), pos) < STEAL_RANGE) {
            m->SetLock(lock_target.Get());
            stateMachine.SetState(STATE::STEEL);
        }
    }
}

void EnemyAI_Default::Update_STAY() {
    if (stateMachine.CurrentCounter() == 0) {
        enemy->debug_text = "STAY";
        AnimIdle();
    }
    if (enemy->hit_point <= 0) stateMachine.SetState(STATE::RUNAWAY);
    enemy->UpdateHeight(0.0f);
}

void EnemyAI_Default::Update_ATTACK() {
    engine::Node* node = enemy->GetNode();
    if (stateMachine.CurrentCounter() == 0) {
        enemy->debug_text = "ATTACK";
        // The heading is fixed once, on the ground plane, so the charge runs straight and does not
        // follow the target. A target 3 away in x and 4 in z gives (0.6, 0, 0.8).
        if (TeamMember* target = attack_target.Get()) {
            const engine::Vec3 t = target->GetNode()->Position();
            const engine::Vec3 e = node->Position();
            move_dir = SafeNormalize(engine::Vec3(t.x - e.x, 0.0f, t.z - e.z));
        }
        AnimRun1();
    }
    const float skip_speed = DebugParams::SkipSpeed(debugParams.In(enemy->Context()).Get());
    const engine::Vec3 p = node->Position();
    const engine::Vec3 delta = move_dir * ATTACK_SPEED * skip_speed;
    node->SetPosition(p + delta);
    // The point looked at lies behind the movement, so the node's +z turns against the direction
    // of travel.
    LookLerp(p - 2.0f * delta);
    enemy->UpdateHeight(0.0f);

    const TeamMember* target = attack_target.Get();
    if (!target || !target->IsActiveState()) stateMachine.SetState(STATE::STAY);
    // Tested after the lost target, so that death wins when both happen in the same step.
    if (enemy->hit_point < 1) stateMachine.SetState(STATE::RUNAWAY);
}

void EnemyAI_Default::Update_RUNAWAY() {
    const std::int32_t cnt = stateMachine.CurrentCounter();
    if (cnt == 0) {
        enemy->debug_text = "RUNAWAY";
        AnimDeath1();
    }
    // The enemy stays where it is in this state. Testing for equality keeps the callback from
    // repeating at later counts.
    if (cnt == MEET_AT && callback_meet) callback_meet(enemy);
    enemy->UpdateHeight(0.0f);
}

void EnemyAI_Default::Update_STEEL() {
    engine::Node* node = enemy->GetNode();
    const std::int32_t cnt = stateMachine.CurrentCounter();
    if (cnt == 0) {
        enemy->debug_text = "STEEL";
        const float s = engine::Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
        // Starts diagonally to one side, at about (0.45, 0, 0.89) or its mirror image in x.
        move_dir = glm::normalize(engine::Vec3(s, 0.0f, 2.0f));
        AnimRun1Fast();
    }
    // Shrinking z and renormalising keeps the speed constant while the path bends sideways: z is 2
    // times x at first, 1.8 times after one step and about 0.7 times after ten.
    if (cnt >= STEEL_TURN_FROM) {
        move_dir.z *= STEEL_TURN_RATE;
        move_dir = SafeNormalize(move_dir);
    }
    const engine::Vec3 p = node->Position();
    const engine::Vec3 delta = move_dir * STEEL_SPEED;
    node->SetPosition(p + delta);
    LookLerp(p - 2.0f * delta);
    enemy->UpdateHeight(0.0f);
}

std::string_view EnemyAI_Default::StateName() const { return StateName(GetState()); }

std::string_view EnemyAI_Default::StateName(STATE state) {
    switch (state) {
        case STATE::NONE: return "NONE";
        case STATE::STAY: return "STAY";
        case STATE::ATTACK: return "ATTACK";
        case STATE::RUNAWAY: return "RUNAWAY";
        case STATE::STEEL: return "STEEL";
    }
    // Reached only by a value outside the enumeration, which gets an empty name.
    return {};
}
