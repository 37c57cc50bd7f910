/*
 * Executes one team member's current state, a step at a time. UpdateOne first decides by camera
 * distance whether the member runs at all, then the state machine calls the handler of the current
 * state, and the handlers use the state's step counter to do things once or on a given step. MOVE
 * and ATTACK share CommonMove and alternate: a countdown in MOVE starts a throw, and the throw
 * returns to MOVE by itself. InitParam must run before ResetParam, which looks for the model under
 * the node that InitParam found.
 */
#include "actors/TeamMember.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "actors/Enemy.h"
#include "actors/Spear.h"
#include "core/NodeChecker.h"
#include "engine/anim/Animator.h"
#include "engine/math/RotationBlend.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "stage/RoadSceneUtil.h"
#include "startup/DebugParams.h"

const engine::ContextLocal<engine::Handle<DebugParams>> TeamMember::debugParams;

namespace {

constexpr float HOLD_HEIGHT = 1.5f;       // a waiting ally hangs this far above the ground
constexpr int HOLD_OUT_DROP_START = 30;   // climbing down: level until here...
constexpr int HOLD_OUT_END = 60;          // ...then down to the ground by here
constexpr int THROW_RELEASE_CNT = 7;
constexpr int THROW_END_CNT = 10;
constexpr float MOVE_SPEED = 1.0f / 15.0f;   // per step: 4 units a second
constexpr float ATTACK_SPEED = 0.15f;        // per step: 9 units a second
constexpr float MIN_TURN_STEP = 0.01f;       // below this a runner stops facing its slot
constexpr float ATTACK_TURN_RATE = 0.2f;
constexpr float RUN_TURN_RATE = 0.5f;
constexpr float DANCE_TURN_RATE = 0.2f;

// The world rotation that Node::LookAt gives a node at `from` looking at `target` (world up),
// or `current` when the two points coincide; computed without touching the node.
engine::Quat LookRotation(const engine::Vec3& from, const engine::Vec3& target, const engine::Quat& current) {
    const engine::Vec3 dir = target - from;
    // Normalizing a zero vector would give NaN, so coinciding points keep the current rotation.
    if (glm::dot(dir, dir) < 1e-12f) return current;
    const engine::Vec3 forward = glm::normalize(dir);
    engine::Vec3 right = glm::cross(engine::Vec3(0, 1, 0), forward);
    // When looking straight up or down, the world up is parallel to forward and the cross product
    // vanishes; the Z axis then stands in for it so that right still has a direction.
    if (glm::dot(right, right) < 1e-12f) right = glm::cross(engine::Vec3(0, 0, 1), forward);
    right = glm::normalize(right);
    return glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
}

// The first node named `name` in a pre-order walk below (and including) `root`.
engine::Node* FindInSubtree(engine::Node* root, const char* name) {
    engine::Node* found = nullptr;
    NodeChecker::run(root, -1, [&](engine::Node* current, engine::Node*, std::int32_t) {
        if (current->Name() == name) {
            found = current;
            return false;
        }
        return true;
    });
    return found;
}

// Whether the whole name matches "^.*woman.*$": it contains "woman" and, since '.' does not
// match line breaks, no line break.
bool IsWomanModel(const std::string& name) {
    return name.find("woman") != std::string::npos && name.find_first_of("\r\n") == std::string::npos;
}

// The main camera's world position; false when there is no active camera.
bool MainCameraPos(engine::GameContext& context, engine::Vec3& out) {
    const engine::Camera* camera = engine::Camera::Main(context);
    if (!camera) return false;
    out = camera->GetNode()->Position();
    return true;
}

}  // namespace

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

void TeamMember::RemapClone(const engine::CloneMap& map) {
    help = map.Map(help);
    srt = map.Map(srt);
    pole = map.Map(pole);
    local_hand = map.Map(local_hand);
    anim = map.Map(anim);
    // The copy starts without spears, and ReleaseSpear throws nothing until its list is filled.
    spear_list.clear();
}

// Each handler captures this, so a handler taken over from another member would act on that
// member; this is why a copy registers its own.
void TeamMember::RegisterActions() {
    stateMachine.SetAction(STATE::NONE, [this] { Update_NONE(); });
    stateMachine.SetAction(STATE::START, [this] { Update_START(); });
    stateMachine.SetAction(STATE::HOLD, [this] { Update_HOLD(); });
    stateMachine.SetAction(STATE::HOLD_OUT, [this] { Update_HOLD_OUT(); });
    stateMachine.SetAction(STATE::WAIT, [this] { Update_WAIT(); });
    stateMachine.SetAction(STATE::MOVE, [this] { Update_MOVE(); });
    stateMachine.SetAction(STATE::ATTACK, [this] { Update_ATTACK(); });
    stateMachine.SetAction(STATE::TAKE_AWAY, [this] { Update_TAKE_AWAY(); });
    stateMachine.SetAction(STATE::WIN_DANCE, [this] { Update_WIN_DANCE(); });
}

void TeamMember::InitParam() {
    RegisterActions();
    stateMachine.SetState(STATE::NONE);
    engine::Node* node = GetNode();
    srt = node->Find("srt");
    help = node->Find("help");
    pole = node->Find("Pole");
}

// Takes the first child of "srt" as the model. Without a model nothing changes, and the call can
// be repeated once there is one; references already found are kept, not searched for again.
void TeamMember::ResetParam() {
    engine::Node* model = (srt && srt->ChildCount() > 0) ? srt->Child(0) : nullptr;
    if (!model) return;
    if (!local_hand) local_hand = FindInSubtree(model, "spear_root");
    if (!anim) anim = model->GetComponent<engine::Animator>();
}

void TeamMember::UpdateOne() {
    // The result is dropped on purpose: the call fills the shared handle, which the movement code
    // below reads directly with Get().
    DebugParams::Cached(debugParams.In(Context()));

    engine::Vec3 cam;
    if (MainCameraPos(Context(), cam)) {
        const float d = glm::distance(GetNode()->Position(), cam);
        // A member farther than far_limit is hidden and its handler is not run, so it neither
        // moves nor counts down to a throw until the camera is near again. At exactly 35 the
        // present choice stands, and without a main camera b_far keeps its last value.
        if (b_far && d < far_limit) {
            b_far = false;
            if (srt) srt->SetActive(true);
        } else if (!b_far && d > far_limit) {
            b_far = true;
            if (srt) srt->SetActive(false);
        }
    }
    if (!b_far) stateMachine.Run();
}

void TeamMember::SetStateStart() { stateMachine.SetState(STATE::START); }
bool TeamMember::IsStart() const { return stateMachine.IsStateEq(STATE::START); }

void TeamMember::StartMove() {
    stateMachine.SetState(STATE::MOVE);
    if (pole) pole->SetActive(false);
}

void TeamMember::StartHold() {
    stateMachine.SetState(STATE::HOLD);
    if (pole) pole->SetActive(true);
}

void TeamMember::StartAttack() {
    if (stateMachine.IsStateEq(STATE::MOVE)) stateMachine.SetState(STATE::ATTACK);
}

// Works from any state. TAKE_AWAY is not one of the states IsActiveState accepts, so from here on
// the member no longer counts as a fighting one.
void TeamMember::SetLock(engine::Node* _takeaway_root) {
    takeaway_root = _takeaway_root;
    stateMachine.SetState(STATE::TAKE_AWAY);
}

void TeamMember::SetStateWin() { stateMachine.SetState(STATE::WIN_DANCE); }

void TeamMember::LookCamera(float t) {
    engine::Vec3 c;
    if (!MainCameraPos(Context(), c)) return;
    engine::Node* node = GetNode();
    const engine::Vec3 p = node->Position();
    // Aiming at the camera's x and z but at the node's own height keeps the member upright.
    node->LookAt(engine::Vec3(c.x, p.y, c.z));
    const engine::Quat r1 = node->LocalRotation();
    // The blend starts from the identity, not from the rotation the node had before, so t says how
    // far the member is turned toward the camera and is not a turning rate per call.
    node->SetLocalRotation(engine::BlendRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), r1, t));
}

void TeamMember::SetAnimState(ANIM value) { SetAnimState(static_cast<std::int32_t>(value)); }

void TeamMember::SetAnimState(std::int32_t value) {
    if (anim) anim->SetInteger("state", value);
}

void TeamMember::UpdateHeight(float offset_y) {
    engine::Node* node = GetNode();
    const engine::Vec3 p = RoadSceneUtil::CalcGroundPos(*GetScene(), node->Position());
    // The offset is added to the ground point, not to the present height, so calling this every
    // step does not make the member climb.
    node->SetPosition(engine::Vec3(p.x, p.y + offset_y, p.z));
}

// Brings the node up to speed_max closer to its target point, turns it, and sets it on the ground.
// Without a target point the member's own position is used: d is 0, so it stays in place and only
// turns.
void TeamMember::CommonMove(float speed_max, bool b_look_front) {
    engine::Node* node = GetNode();
    const engine::Vec3 p = node->Position();
    const engine::Node* target = target_point.Get();
    const engine::Vec3 q = target ? target->Position() : p;
    const float d = glm::distance(p, q);
    const bool b_skipping = DebugParams::Skipping(debugParams.In(Context()).Get());

    // A targeted enemy rules out both jumps, the one for being too far behind and the one while
    // skipping. A jump leaves the rotation as it was.
    if (!target_enemy && (d > warp_distance || b_skipping)) {
        node->SetPosition(q);
    } else {
        // Capping the step by the remaining distance keeps the member from overshooting: with 0.04
        // left and a speed of 0.15 it moves 0.04.
        const float step = std::min(speed_max, d);
        if (Enemy* enemy = target_enemy.Get()) {
            // LookAt writes the whole turn into the node, so the old rotation is saved first and
            // the node is then set a fifth of the way from it to the new one.
            const engine::Quat r0 = node->LocalRotation();
            node->LookAt(enemy->GetNode()->Position());
            node->SetLocalRotation(engine::BlendRotation(r0, node->LocalRotation(), ATTACK_TURN_RATE));
        } else {
            const engine::Quat r0 = node->Rotation();
            engine::Quat goal(1.0f, 0.0f, 0.0f, 0.0f);
            // The slot is looked at from the member's own height, so a slope does not tilt the
            // runner. Once the step is 0.01 or less, or when b_look_front is set, the goal stays
            // the identity rotation, and a runner resting at its slot turns to the front.
            if (step > MIN_TURN_STEP && !b_look_front) goal = LookRotation(p, engine::Vec3(q.x, p.y, q.z), r0);
            node->SetRotation(engine::BlendRotation(r0, goal, RUN_TURN_RATE));
        }
        // At d = 0 the division would give NaN and spoil the position.
        if (d > 0.0f) node->SetPosition(p + (q - p) * (step / d));
    }
    UpdateHeight(0);
}

void TeamMember::Update_NONE() { UpdateHeight(0); }

void TeamMember::Update_START() {
    if (stateMachine.CurrentCounter() == 0) {
        const bool b_woman = anim && IsWomanModel(anim->GetNode()->Name());
        SetAnimState(b_woman ? ANIM::DANCE_1 : ANIM::DANCE_2);
    }
    UpdateHeight(0);
}

void TeamMember::Update_HOLD() {
    if (stateMachine.CurrentCounter() == 0) SetAnimState(ANIM::HOLD);
    if (help) {
        engine::Vec3 cam;
        // Without a main camera b_near is false and the sign is hidden.
        const bool b_near = MainCameraPos(Context(), cam) && glm::distance(GetNode()->Position(), cam) < far_limit;
        if (help->ActiveSelf() != b_near) help->SetActive(b_near);
    }
    UpdateHeight(HOLD_HEIGHT);
}

void TeamMember::Update_HOLD_OUT() {
    const int cnt = stateMachine.CurrentCounter();
    if (cnt == 0) {
        if (pole)
            if (auto* pole_anim = pole->GetComponent<engine::Animator>()) pole_anim->SetBool("out", true);
        if (help) help->SetActive(false);
    }
    float h = HOLD_HEIGHT;
    if (cnt >= HOLD_OUT_DROP_START) {
        // Example: at step 45 f is 15 / 30 = 0.5 and the ally hangs at 0.75; at step 60 f is 1 and
        // it stands on the ground, just as the state changes to WAIT.
        const float f = static_cast<float>(cnt - HOLD_OUT_DROP_START) /
                        static_cast<float>(HOLD_OUT_END - HOLD_OUT_DROP_START);
        h = HOLD_HEIGHT * (1.0f - std::min(f, 1.0f));
    }
    UpdateHeight(h);
    if (cnt == HOLD_OUT_END) {
        if (pole) pole->SetActive(false);
        stateMachine.SetState(STATE::WAIT);
    }
}

void TeamMember::Update_WAIT() { UpdateHeight(0); }

void TeamMember::Update_MOVE() {
    if (stateMachine.CurrentCounter() == 0) SetAnimState(ANIM::RUN);
    const float skip_speed = DebugParams::SkipSpeed(debugParams.In(Context()).Get());
    CommonMove(speed_rate * MOVE_SPEED * skip_speed, false);
    if (!b_attack) return;
    // Counts only steps spent in MOVE with b_attack set. The interval starts at -1, so the first
    // such step already begins a throw; after that each wait is 30 steps plus a random part, which
    // keeps members from throwing in unison.
    attack_interval -= 1;
    if (attack_interval <= 0) {
        stateMachine.SetState(STATE::ATTACK);
        attack_interval = 30 + engine::Random::Range(0, 10);
    }
}

void TeamMember::Update_ATTACK() {
    const float skip_speed = DebugParams::SkipSpeed(debugParams.In(Context()).Get());
    CommonMove(speed_rate * ATTACK_SPEED * skip_speed, true);
    // The spear in the hand is only hidden during the throw and shown again at its end; the one
    // that flies comes from spear_list.
    engine::Node* hand_spear = (local_hand && local_hand->ChildCount() > 0) ? local_hand->Child(0) : nullptr;
    switch (stateMachine.CurrentCounter()) {
        case 0:
            SetAnimState(ANIM::THROW);
            if (hand_spear) hand_spear->SetActive(false);
            break;
        case THROW_RELEASE_CNT:
            SetAnimState(ANIM::RUN);
            ReleaseSpear();
            break;
        case THROW_END_CNT:
            if (hand_spear) hand_spear->SetActive(true);
            stateMachine.SetState(STATE::MOVE);
            break;
        default: break;
    }
}

void TeamMember::ReleaseSpear() {
    Spear* spear = nullptr;
    // An inactive node marks a spear as free. If all are in flight, or the list is empty, the
    // throw passes with its animation but without a spear.
    for (auto it = spear_list.rbegin(); it != spear_list.rend(); ++it) {
        Spear* s = it->Get();
        if (s && !s->GetNode()->ActiveSelf()) {
            spear = s;
            break;
        }
    }
    if (!spear || !local_hand) return;

    engine::Vec3 end;
    if (Enemy* enemy = target_enemy.Get()) {
        engine::Node* enemy_node = enemy->GetNode();
        engine::Node* week_point = target_week_point.Get();
        // The point found is kept for later throws, so whoever changes target_enemy must also
        // reset target_week_point, or spears go on aiming at the earlier enemy's point.
        if (!week_point) target_week_point = week_point = FindInSubtree(enemy_node, "week_point");
        // An enemy without a weak point is aimed at its own position.
        end = week_point ? week_point->Position() : enemy_node->Position();
    } else if (const engine::Node* attack = attack_point.Get()) {
        end = attack->Position();
    } else {
        return;
    }
    // StartThrow moves the node to the hand before it is activated; in the other order the spear
    // would be active where its last flight ended.
    spear->StartThrow(local_hand->Position(), end);
    spear->GetNode()->SetActive(true);
}

void TeamMember::Update_TAKE_AWAY() {
    engine::Node* root = takeaway_root.Get();
    // Once the carrier's node is gone the member stays where it was last put. Height is not
    // corrected here, because the member takes the carrier's position whole.
    if (!root) return;
    engine::Node* node = GetNode();
    node->SetRotation(root->Rotation());
    node->SetPosition(root->Position());
}

void TeamMember::Update_WIN_DANCE() {
    if (stateMachine.CurrentCounter() == 0) {
        // D_MAX is exclusive, so the draw gives one of the dances 101 to 110.
        SetAnimState(engine::Random::Range(static_cast<int>(ANIM::D_START), static_cast<int>(ANIM::D_MAX)));
        // Looking at a point at the member's own height keeps the dancer from tilting. This is
        // done on the first step only, so a win_look_pos written later brings its own y.
        win_look_pos.y = GetNode()->Position().y;
    }
    if (!srt) return;
    const engine::Quat r0 = srt->LocalRotation();
    srt->LookAt(win_look_pos);
    // Each step covers a fifth of the turn that is left, so the dancer turns quickly at first and
    // then settles.
    srt->SetLocalRotation(engine::BlendRotation(r0, srt->LocalRotation(), DANCE_TURN_RATE));
}
