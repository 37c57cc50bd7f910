#pragma once
// How the scene's visual feedback may move and flash: set from the player's settings (and the
// system's wish for reduced motion), read by VisualFeedback every time it starts an effect.
#include "engine/scene/Scene.h"

class FeedbackStyle : public engine::SceneSubsystem {
public:
    explicit FeedbackStyle(engine::Scene&) {}

    static constexpr float kSoftFlash = 0.35f;   // a softened flash's share of a full one

    bool b_shake = true;     // false: the view never shakes
    bool b_flashes = true;   // false: hit flashes and the bursts' glow are softened

    float FlashScale() const { return b_flashes ? 1.0f : kSoftFlash; }
};
