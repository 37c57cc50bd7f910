/*
 * Drives a white flash and a scale pop from one slot per struck model. Start sets the flash at
 * once, Update fades it and swells the pop node, and Finish undoes both when time is up, on Clear
 * or when the slot is taken over.
 */
#include "feedback/HitFlashes.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "feedback/ModelWalk.h"

namespace {

void SetFlash(engine::Node* model, float flash) {
    ForEachMeshRenderer(model, [flash](engine::MeshRenderer& r) { r.GetMaterial().flash = flash; });
}

}  // namespace

void HitFlashes::Start(engine::Node* model, engine::Node* pop, float strength) {
    if (!model) return;
    bool b_new = false;
    SLOT& slot = slots_.Take(model, b_new, Finish);
    if (b_new) {
        slot.model = engine::Handle<engine::Node>(model);
        slot.pop = engine::Handle<engine::Node>(pop);
        // Not read again on a restart, when the node may be mid-pop and larger than its own scale.
        if (pop) slot.pop_scale = pop->LocalScale();
    }
    slot.strength = std::clamp(strength, 0.0f, 1.0f);
    SetFlash(model, slot.strength);
}

void HitFlashes::Update(float dt) {
    slots_.Age(dt, [](SLOT& s) {
        if (s.t >= std::max(kFlashTime, kPopTime)) {
            Finish(s);
            return false;
        }
        const float flash = s.t < kFlashTime ? s.strength * (1.0f - s.t / kFlashTime) : 0.0f;
        SetFlash(s.model.Get(), flash);
        if (engine::Node* pop = s.pop.Get()) {
            const float u = std::min(s.t / kPopTime, 1.0f);
            // Half a sine wave: at 0.11 s u is 0.5 and the scale peaks at 1.5 times, then returns
            // to 1 by 0.22 s.
            pop->SetLocalScale(s.pop_scale * (1.0f + kPopGrowth * std::sin(3.14159265f * u)));
        }
        return true;
    });
}

void HitFlashes::Finish(SLOT& slot) {
    SetFlash(slot.model.Get(), 0.0f);
    if (engine::Node* pop = slot.pop.Get()) pop->SetLocalScale(slot.pop_scale);
}

void HitFlashes::Clear() { slots_.Clear(Finish); }

bool HitFlashes::IsFlashing(const engine::Node* model) const { return slots_.IsBusy(model); }
