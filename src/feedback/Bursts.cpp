#include "feedback/Bursts.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"

namespace {

void SetAlpha(engine::Node* node, float alpha) {
    if (auto* r = node ? node->GetComponent<engine::MeshRenderer>() : nullptr) {
        engine::ColorRGBA c = r->TintColor();
        c.a = alpha;
        r->SetTintColor(c);
    }
}

}  // namespace

engine::Vec3 Bursts::SparkDirection(int i) {
    // A golden-angle spiral over the cap above 20 degrees below the horizon.
    const float u = (static_cast<float>(i) + 0.5f) / kSparks;
    const float y = 1.0f - u * 1.35f;   // from straight up to a little below the horizon
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float a = 2.39996323f * static_cast<float>(i);
    return engine::Vec3(r * std::cos(a), y, r * std::sin(a));
}

void Bursts::Bind(engine::Node* pool) { bursts_.Bind(pool); }

void Bursts::Start(const engine::Vec3& position, float size, float glow) {
    BURST* pick = bursts_.Take();
    if (!pick) return;
    engine::Node* n = pick->node.Get();
    n->SetPosition(position);
    n->SetActive(true);
    pick->size = size;
    pick->glow = std::clamp(glow, 0.0f, 1.0f);
    Pose(*pick);
}

void Bursts::Update(float dt) { bursts_.Age(dt, kLength, Pose); }

void Bursts::Pose(BURST& b) {
    engine::Node* n = b.node.Get();
    const float u = b.t / kLength;   // 0..1
    // Sparks: fast out, slowing, falling; shrinking and fading in the second half.
    const float travel = kSparkSpeed * b.t * (1.0f - 0.5f * u);
    const float fall = 0.5f * kGravity * b.t * b.t;
    const float alpha = u < 0.5f ? 1.0f : 1.0f - (u - 0.5f) * 2.0f;
    for (int i = 0; i < n->ChildCount(); ++i) {
        engine::Node* c = n->Child(i);
        if (c->Name() == "flash") {
            // The flash swells at once and fades within the first third.
            const float f = std::min(u * 3.0f, 1.0f);
            c->SetLocalScale(engine::Vec3(b.size * (1.8f + 3.4f * f)));
            SetAlpha(c, 0.85f * b.glow * (1.0f - f));
            continue;
        }
        const int k = i % kSparks;
        const engine::Vec3 d = SparkDirection(k);
        c->SetLocalPosition(d * (travel * b.size) - engine::Vec3(0, fall, 0));
        c->SetLocalScale(engine::Vec3(b.size * 0.95f * (1.0f - 0.7f * u)));
        SetAlpha(c, alpha);
    }
}

void Bursts::Clear() { bursts_.Clear(); }

int Bursts::Playing() const { return bursts_.Count(); }
