/*
 * Shifts a held pointer sideways by a growing amount, with the side picked once at the press and
 * kept until release.
 */
#include "engine/input/TapSteerPointer.h"

#include "engine/platform/Screen.h"

namespace engine {

bool TapSteerPointer::Poll(std::uint64_t, PointerState& state) {
    const bool held = state.held || state.touch_count > 0;
    if (!enabled || !held) {
        // Disabling also ends the press, so enabling again while held picks a new side.
        b_held_ = false;
        return false;
    }
    const Vec2 at = state.touch_count > 0 ? state.first_touch : state.position;
    if (!b_held_) {
        b_held_ = true;
        frames_held_ = 0;
        direction_ = at.x < 0.5f * static_cast<float>(Screen::Width()) ? -1.0f : 1.0f;
        return true;   // the press itself where it is
    }
    ++frames_held_;
    // Moving right, the shift is 8 pixels on the second frame, then 10, then 12.
    const float slide = direction_ * (kFirstSlide + kSlidePerFrame * static_cast<float>(frames_held_ - 1));
    state.position.x += slide;
    state.first_touch.x += slide;
    return true;
}

}  // namespace engine
