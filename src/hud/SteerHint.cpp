/*
 * Shows a swinging hand until the player steers for the first time, then fades the plate out for
 * good. LateUpdate binds the stage and the plate once, compares the steered point's x with the x
 * noted on the run's first frame, and works out visibility from the stage state and the fade
 * timer. The plate's alphas are recorded at binding and scaled by SetAlpha while it is shown.
 */
#include "hud/SteerHint.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/Time.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiComponentKind.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"

namespace hud {
namespace {

// Visits the node and then its children, depth first, calling `fn` on each component that is also
// Tintable.
template <class Fn>
void ForEachTint(engine::Node* node, Fn&& fn) {
    for (const auto& c : node->Components())
        if (auto* tint = dynamic_cast<engine::Tintable*>(c.get())) fn(*tint);
    for (int i = 0; i < node->ChildCount(); ++i) ForEachTint(node->Child(i), fn);
}

}  // namespace

SteerHint::SteerHint(const SteerHint& other) : Cloneable(other) {}

engine::Vec2 SteerHint::HandOffset(float t) {
    // At t = 0 and 0.8 the offset is (0, -18); at t = 0.4, a quarter of the swing, it is (250, 0).
    const float a = 6.2831853f * t / kSwingTime;
    // Slides with a slight dip at each end, as a finger pressing and dragging.
    return engine::Vec2(kSwing * std::sin(a), -18.0f * std::abs(std::cos(a)));
}

bool SteerHint::Bind() {
    // Binding happens once; if the stage or plate goes away later, this keeps returning false and
    // LateUpdate does nothing.
    if (b_bound_) return stage_.Get() && hint_.Get();
    RoadScene* stage = nullptr;
    for (engine::Node* n = GetNode()->Parent(); n && !stage; n = n->Parent()) stage = n->GetComponent<RoadScene>();
    engine::Node* hint = GetNode()->Find("Canvas/Area/Hint");
    if (!stage || !hint) return false;
    stage_ = engine::Handle<RoadScene>(stage);
    hint_ = engine::Handle<engine::Node>(hint);
    engine::Node* hand = hint->Find("Hand");
    hand_ = engine::Handle<engine::Node>(hand);
    if (auto* rect = hand ? hand->GetComponent<engine::RectLayout>() : nullptr) hand_home_ = rect->AnchoredPosition();
    ForEachTint(hint, [this](engine::Tintable& tint) {
        // Tints past the sixteenth are not recorded, so they keep their alpha during the fade.
        if (tint_count_ < kMaxTints) tints_[tint_count_++] = TINT{&tint, tint.TintColor().a};
    });
    b_bound_ = true;
    return true;
}

void SteerHint::SetAlpha(float factor) {
    for (int i = 0; i < tint_count_; ++i) {
        engine::ColorRGBA c = tints_[i].tint->TintColor();
        // Scales the recorded alpha, not the current one; otherwise each frame's factor would
        // multiply onto the last.
        c.a = tints_[i].alpha * factor;
        tints_[i].tint->SetTintColor(c);
    }
}

void SteerHint::LateUpdate() {
    if (!Bind()) return;
    RoadScene* stage = stage_.Get();
    engine::Node* hint = hint_.Get();
    const auto state = static_cast<RoadScene::STATE>(stage->stateMachine.CurrentState());
    const float dt = engine::Time::FrameDelta();

    if (state == RoadScene::STATE::RUN && !b_steered_) {
        const RoadSceneData* data = stage->roadSceneData.Get();
        const engine::Node* points = data ? data->center_points : nullptr;
        const float x = points ? points->LocalPosition().x : 0.0f;
        if (!b_run_seen_) {
            b_run_seen_ = true;
            // The first RUN frame only notes x; steering counts from the next frame on.
            run_x_ = x;
        } else if (x != run_x_) {
            b_steered_ = true;
            fade_t_ = 0.0f;
        }
    } else if (state != RoadScene::STATE::RUN) {
        // Leaving RUN before steering makes the next run note its starting x afresh.
        b_run_seen_ = false;
    }
    if (fade_t_ >= 0) fade_t_ += dt;

    const bool b_phase = state == RoadScene::STATE::START || state == RoadScene::STATE::RUN;
    // Once fade_t_ passes kFadeTime this stays false while b_steered_ stays true, which keeps the
    // plate hidden.
    const bool b_fading = b_steered_ && fade_t_ >= 0 && fade_t_ < kFadeTime;
    const bool b_show = b_phase && (!b_steered_ || b_fading);
    if (hint->ActiveSelf() != b_show) hint->SetActive(b_show);
    if (!b_show) return;

    t_ += dt;
    SetAlpha(b_fading ? 1.0f - fade_t_ / kFadeTime : 1.0f);
    if (engine::Node* hand = hand_.Get())
        if (auto* rect = engine::FindUiComponent<engine::RectLayout>(*hand)) rect->SetAnchoredPosition(hand_home_ + HandOffset(t_));
}

}  // namespace hud
