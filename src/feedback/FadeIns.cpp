#include "feedback/FadeIns.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "feedback/ModelWalk.h"

namespace {

void SetFogAtLeast(engine::Node* model, float f) {
    ForEachMeshRenderer(model, [f](engine::MeshRenderer& r) { r.GetMaterial().fog_at_least = f; });
}

}  // namespace

float FadeIns::FogAtLeast(float t) {
    if (t < 0) return 0.0f;
    return std::clamp(1.0f - t / kLength, 0.0f, 1.0f);
}

void FadeIns::Pose(SLOT& slot, float f) {
    SetFogAtLeast(slot.model.Get(), f);
    if (engine::Node* sign = slot.sign.Get()) sign->SetLocalScale(slot.sign_scale * (1.0f - f));
}

void FadeIns::Start(engine::Node* model, engine::Node* sign) {
    if (!model) return;
    SLOT* pick = nullptr;
    for (SLOT& s : slots_)
        if (s.t >= 0 && s.model.Get() == model) pick = &s;
    for (SLOT& s : slots_)
        if (!pick && s.t < 0) pick = &s;
    if (!pick) {
        // All busy: the one furthest along ends at once.
        pick = &slots_[0];
        for (SLOT& s : slots_)
            if (s.t > pick->t) pick = &s;
        Pose(*pick, 0.0f);
        *pick = SLOT{};
    }
    if (pick->t < 0) {
        pick->model = engine::Handle<engine::Node>(model);
        pick->sign = engine::Handle<engine::Node>(sign);
        if (sign) pick->sign_scale = sign->LocalScale();
    }
    pick->t = 0.0f;
    Pose(*pick, 1.0f);
}

void FadeIns::Update(float dt) {
    for (SLOT& s : slots_) {
        if (s.t < 0) continue;
        s.t += dt;
        const float f = FogAtLeast(s.t);
        Pose(s, f);
        if (f <= 0.0f) s = SLOT{};
    }
}

void FadeIns::Clear() {
    for (SLOT& s : slots_) {
        if (s.t >= 0) Pose(s, 0.0f);
        s = SLOT{};
    }
}

int FadeIns::Fading() const {
    int count = 0;
    for (const SLOT& s : slots_) count += s.t >= 0 ? 1 : 0;
    return count;
}
