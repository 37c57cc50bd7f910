#pragma once
// The pointer as the game reads it: primary button held / pressed this frame, position in
// screen pixels (origin top left), touch count and first touch position. Drivers feed it
// once per rendered frame from the mouse, touches, a script or a built-in player.
#include <cstdint>

#include "engine/math/Types.h"

namespace engine {

struct PointerState {
    bool held = false;
    Vec2 position{0.0f};
    int touch_count = 0;
    Vec2 first_touch{0.0f};
};

// Overrides the pointer each frame (scripted input, a built-in player). Return false to
// leave the device's state as it is.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    virtual bool Poll(std::uint64_t frame, PointerState& state) = 0;
};

class Input {
public:
    // ---- game side
    static bool GetMouseButton(int button);       // held (button 0 is the primary)
    static bool GetMouseButtonDown(int button);   // went down in this frame
    static bool GetMouseButtonUp(int button);     // went up in this frame
    static Vec2 MousePosition();
    static int TouchCount();
    static Vec2 FirstTouchPosition();

    // ---- driver side
    static void SetDeviceState(const PointerState& state);   // what the mouse / touches say now
    static void SetSource(PointerSource* source);             // null: the device alone
    // Steering keys held (-1 left, +1 right, 0 none or both): while the mouse and touches are
    // up they read as the pointer pressed low in the middle of the screen and, from the next
    // frame on, held kKeySteerOffset pixels to that side, as a finger that steers would.
    static void SetSteerKeys(int direction);
    static constexpr float kKeySteerOffset = 48.0f;
    // Latches this frame's state: called once per rendered frame before the fixed steps.
    static void BeginFrame(std::uint64_t frame);
    // The pointer reads as up until the device (or source) really lets go, so a press held
    // across a pause never carries on as if it had never stopped.
    static void ReleaseUntilUp();
    static void Reset();

    static const PointerState& Current();
};

}  // namespace engine
