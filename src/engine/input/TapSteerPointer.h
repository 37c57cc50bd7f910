#pragma once
// "Tap to steer": a press held on the left or right half of the screen reads as a slide that
// way, so a player can steer without sliding. While enabled, the pointer stays where the press
// began on its first frame (so the UI sees the press where it was) and then moves away from it
// toward the pressed half, a little further every frame it is held; the release is at the
// finger's own place, so a tap on a button still clicks it. Disabled, the device's pointer is
// left as it is. It changes only the device's pointer, never a script's or a built-in player's.
#include <cstdint>

#include "engine/input/Input.h"

namespace engine {

class TapSteerPointer final : public PointerSource {
public:
    static constexpr float kFirstSlide = 8.0f;   // pixels beside the press on its second frame
    static constexpr float kSlidePerFrame = 2.0f;

    bool enabled = false;
    bool Poll(std::uint64_t frame, PointerState& state) override;

private:
    bool b_held_ = false;
    float direction_ = 0.0f;   // -1 left, +1 right
    int frames_held_ = 0;
};

}  // namespace engine
