#pragma once
// The steering hint: the plate "Canvas/Area/Hint" below the component's node, shown while
// the stage starts and runs until the player first steers the squad (the steered point leaves
// where the run began), then fading out, and not shown again. Its child "Hand" slides from
// side to side, pressing, to show how.
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Tintable.h"

class RoadScene;

namespace hud {

class SteerHint : public engine::Cloneable<SteerHint> {
public:
    static constexpr float kFadeTime = 0.4f;
    static constexpr float kSwingTime = 1.6f;    // one slide left and right
    static constexpr float kSwing = 250.0f;      // reference units either side

    SteerHint() {}
    SteerHint(const SteerHint& other);   // a copy starts unbound, not yet steered
    void LateUpdate() override;

    // The hand's offset from the plate's centre `t` seconds into the hint.
    static engine::Vec2 HandOffset(float t);

private:
    static constexpr int kMaxTints = 16;
    bool Bind();
    void SetAlpha(float factor);

    engine::Handle<RoadScene> stage_;
    engine::Handle<engine::Node> hint_;
    engine::Handle<engine::Node> hand_;
    engine::Vec2 hand_home_{0.0f};
    struct TINT {
        engine::Tintable* tint = nullptr;
        float alpha = 1.0f;   // as built
    };
    TINT tints_[kMaxTints];
    int tint_count_ = 0;
    bool b_bound_ = false;
    bool b_steered_ = false;
    bool b_run_seen_ = false;
    float run_x_ = 0.0f;       // the steered point's local x when the run began
    float t_ = 0.0f;
    float fade_t_ = -1.0f;
};

}  // namespace hud
