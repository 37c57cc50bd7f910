#pragma once
// "Turn your phone upright": a dark veil over the letterboxed game with a phone that keeps
// turning from lying to standing, shown while a phone (Screen::Turnable) is held sideways
// (Screen::GetOrientation: the page may keep the game's column portrait all the same). Showing it pauses the game, so the stage never plays on unseen; once upright the
// pause screen is there to resume from. A desktop window, a headless or a fixed-time run is
// never turnable: it plays at any shape.
//
//   RotateHint [RotateHint, UILang]
//     Canvas/Veil                    the dark cover over the whole screen
//     Canvas/Area/Phone              the phone's body, its size turned between the poses
//     Canvas/Area/Label-EN, -JP      the words, one kept by UILang
#include "engine/math/Types.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
}

namespace hud {

class RotateHint : public engine::Cloneable<RotateHint> {
public:
    static constexpr float kTurnTime = 1.2f;   // one turn from lying to standing and back
    static constexpr engine::Vec2 kPhone{180.0f, 320.0f};

    RotateHint() {}
    RotateHint(const RotateHint& other);   // a copy starts unbound
    void LateUpdate() override;

    static bool Wanted(bool b_turnable, engine::Orientation orientation) {
        return b_turnable && orientation == engine::Orientation::LANDSCAPE;
    }
    // The phone's size `t` seconds into the hint: lying at the start, standing half way.
    static engine::Vec2 PhoneSize(float t);

private:
    engine::Handle<engine::Node> canvas_;
    engine::Handle<engine::Node> phone_;
    bool b_bound_ = false;
    float t_ = 0.0f;
};

// Builds the hint below `parent`, hidden until the screen turns wide. Returns its node.
engine::Node* BuildRotateHint(engine::Node* parent);

}  // namespace hud
