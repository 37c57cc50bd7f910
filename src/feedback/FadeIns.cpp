/*
 * Fogs and unfogs model subtrees through their materials. Start poses a model fully fogged, Update
 * ages the busy slots and writes the falling value, and Pose with 0 puts materials and sign back
 * whether a fade ran out, was cleared or gave up its slot.
 */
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
    bool b_new = false;
    SLOT& slot = slots_.Take(model, b_new, [](SLOT& s) { Pose(s, 0.0f); });
    if (b_new) {
        slot.model = engine::Handle<engine::Node>(model);
        slot.sign = engine::Handle<engine::Node>(sign);
        // Read only for a fresh slot: on a restart the sign is already shrunk, and that size would
        // be kept as its full one.
        if (sign) slot.sign_scale = sign->LocalScale();
    }
    Pose(slot, 1.0f);
}

void FadeIns::Update(float dt) {
    slots_.Age(dt, [](SLOT& s) {
        const float f = FogAtLeast(s.t);
        Pose(s, f);
        return f > 0.0f;
    });
}

void FadeIns::Clear() {
    slots_.Clear([](SLOT& s) { Pose(s, 0.0f); });
}

int FadeIns::Fading() const { return slots_.Count(); }
