/*
 * Moves a marker in two timed phases driven by a state machine. InitParam binds the handlers and
 * starts the first phase; each handler turns the step counter into a fraction, places the node and
 * picks the next state.
 */
#include "presentation/Meet2.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace {
constexpr float kPhaseSteps = 30.0f;
const engine::Vec3 kRise(0.0f, 2.0f, 0.0f);
}  // namespace

Meet2::Meet2() { stateMachine.SetState(STATE::NONE); }

Meet2::Meet2(const Meet2& other) : Cloneable(other) { stateMachine.SetState(STATE::NONE); }

void Meet2::InitParam(engine::Node* ts, engine::Node* te) {
    tr_start = ts;
    tr_end = te;
    stateMachine.SetAction(STATE::ANIM_1, [this] { Update_ANIM_1(); });
    stateMachine.SetAction(STATE::ANIM_2, [this] { Update_ANIM_2(); });
    if (ts) GetNode()->SetPosition(ts->Position());
    stateMachine.SetState(STATE::ANIM_1);
}

void Meet2::UpdateOne() {
    // Nothing runs before InitParam supplies a start node, and the marker stops moving once that
    // node is gone. Both handlers dereference tr_start on the strength of this check.
    if (!tr_start.Get()) return;
    stateMachine.Run();
}

void Meet2::Update_ANIM_1() {
    float t = static_cast<float>(stateMachine.CurrentCounter()) / kPhaseSteps;
    if (t >= 1.0f) {
        stateMachine.SetState(STATE::ANIM_2);
        t = 1.0f;
    }
    const engine::Vec3 s = tr_start->Position();
    GetNode()->SetPosition(s + kRise * std::clamp(t, 0.0f, 1.0f));
}

void Meet2::Update_ANIM_2() {
    float t = static_cast<float>(stateMachine.CurrentCounter()) / kPhaseSteps;
    if (t >= 1.0f) {
        stateMachine.SetState(STATE::END);
        GetNode()->SetActive(false);
        t = 1.0f;
    }
    engine::Node* end = tr_end.Get();
    if (!end) return;   // the end node is gone: the marker stays where it is
    // The flight starts where the rise ended, so the marker does not jump; at counter 15, t is 0.5
    // and it is halfway to the end node.
    const engine::Vec3 a = tr_start->Position() + kRise;
    const engine::Vec3 e = end->Position();
    GetNode()->SetPosition(a + (e - a) * std::clamp(t, 0.0f, 1.0f));
}
