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

void StuckSpears::Bind(engine::Node* pool) {
    spears_ = {};
    if (!pool) return;
    for (int i = 0; i < pool->ChildCount() && i < kMaxSpears; ++i) {
        engine::Node* n = pool->Child(i);
        spears_[static_cast<std::size_t>(i)].node = engine::Handle<engine::Node>(n);
        n->SetActive(false);
    }
}

void StuckSpears::Stick(const engine::Vec3& position, const engine::Quat& rotation, engine::Node* target) {
    STUCK* pick = nullptr;
    for (STUCK& s : spears_) {
        if (!s.node.Get()) continue;
        if (s.t < 0) {
            pick = &s;
            break;
        }
        if (!pick || s.t > pick->t) pick = &s;
    }
    if (!pick) return;
    pick->target = engine::Handle<engine::Node>(target);
    if (target) {
        const engine::Quat inv = glm::inverse(target->Rotation());
        pick->local_position = inv * (position - target->Position());
        pick->local_rotation = inv * rotation;
    } else {
        pick->local_position = position;
        pick->local_rotation = rotation;
    }
    pick->t = 0.0f;
    engine::Node* n = pick->node.Get();
    n->SetActive(true);
    SetAlpha(n, 1.0f);
    Place(*pick);
}

void StuckSpears::Place(STUCK& s) {
    engine::Node* n = s.node.Get();
    if (engine::Node* target = s.target.Get()) {
        n->SetPosition(target->Position() + target->Rotation() * s.local_position);
        n->SetRotation(target->Rotation() * s.local_rotation);
    } else if (s.t == 0.0f) {   // nothing to ride on: stays where it struck
        n->SetPosition(s.local_position);
        n->SetRotation(s.local_rotation);
    }
}

void StuckSpears::Update(float dt) {
    for (STUCK& s : spears_) {
        if (s.t < 0) continue;
        engine::Node* n = s.node.Get();
        if (!n) {
            s.t = -1.0f;
            continue;
        }
        s.t += dt;
        if (s.t >= kHold + kFade) {
            n->SetActive(false);
            s.t = -1.0f;
            continue;
        }
        Place(s);
        if (s.t > kHold) SetAlpha(n, 1.0f - (s.t - kHold) / kFade);
    }
}

void StuckSpears::Clear() {
    for (STUCK& s : spears_) {
        if (engine::Node* n = s.node.Get()) n->SetActive(false);
        s.t = -1.0f;
    }
}

int StuckSpears::Shown() const {
    int count = 0;
    for (const STUCK& s : spears_) count += s.t >= 0 ? 1 : 0;
    return count;
}
