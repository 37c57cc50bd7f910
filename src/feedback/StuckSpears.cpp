/*
 * Keeps look-alike spears where they struck and fades them out. Stick takes a slot, stores the
 * pose relative to the target and places the node at once; Update ages the slots, places each
 * again from that stored pose and then lowers its alpha.
 */
#include "feedback/StuckSpears.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Node.h"
#include "feedback/ModelWalk.h"

namespace {

void SetAlpha(engine::Node* model, float alpha) {
    ForEachMeshRenderer(model, [alpha](engine::MeshRenderer& r) {
        engine::ColorRGBA c = r.TintColor();
        c.a = alpha;
        r.SetTintColor(c);
    });
}

}  // namespace

void StuckSpears::Bind(engine::Node* pool) { spears_.Bind(pool); }

void StuckSpears::Stick(const engine::Vec3& position, const engine::Quat& rotation, engine::Node* target) {
    STUCK* pick = spears_.Take();
    if (!pick) return;
    pick->target = engine::Handle<engine::Node>(target);
    if (target) {
        // Scale is left out of the stored pose. With an unturned target at z 10, a spear at z 9.5
        // is stored as -0.5 and follows to 7.5 when the target moves to 8.
        const engine::Quat inv = glm::inverse(target->Rotation());
        pick->local_position = inv * (position - target->Position());
        pick->local_rotation = inv * rotation;
    } else {
        pick->local_position = position;
        pick->local_rotation = rotation;
    }
    engine::Node* n = pick->node.Get();
    n->SetActive(true);
    // A slot taken over in mid-fade would otherwise start half transparent.
    SetAlpha(n, 1.0f);
    Place(*pick);
}

void StuckSpears::Place(STUCK& s) {
    engine::Node* n = s.node.Get();
    // If the target disappears later, neither branch runs and the spear keeps its last pose.
    if (engine::Node* target = s.target.Get()) {
        n->SetPosition(target->Position() + target->Rotation() * s.local_position);
        n->SetRotation(target->Rotation() * s.local_rotation);
    } else if (s.t == 0.0f) {   // nothing to ride on: stays where it struck
        n->SetPosition(s.local_position);
        n->SetRotation(s.local_rotation);
    }
}

void StuckSpears::Update(float dt) {
    spears_.Age(dt, kHold + kFade, [](STUCK& s) {
        Place(s);
        // At t = 0.5 the alpha is 1 - 0.15 / 0.3 = 0.5.
        if (s.t > kHold) SetAlpha(s.node.Get(), 1.0f - (s.t - kHold) / kFade);
    });
}

void StuckSpears::Clear() { spears_.Clear(); }

int StuckSpears::Shown() const { return spears_.Count(); }
