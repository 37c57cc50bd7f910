/*
 * Latches one pointer state per frame out of the device, the steering keys and an optional source.
 * The setters only store their values; BeginFrame merges them in a fixed order and publishes the
 * result, which the getters read. A press or release in this frame is the difference between the
 * last two latched states, so BeginFrame has to run before the frame's queries.
 */
#include "engine/input/Input.h"

#include "engine/platform/Screen.h"
#include "engine/scene/GameContext.h"

namespace engine {
namespace {

// The pointer of one game (each game context has its own).
struct POINTER {
    PointerState device;
    PointerState current;
    bool b_previous_held = false;
    PointerSource* source = nullptr;
    bool b_release_until_up = false;
    int steer_keys = 0;
    bool b_key_pressing = false;   // the keys hold the pointer down (since a frame before)
    Vec2 key_anchor{0.0f};
};

// The keys as a finger: down at the anchor in the first frame, to the side after it.
void ApplySteerKeys(POINTER& p, PointerState& state) {
    // A real press wins over the keys, and dropping the flag makes the next key press begin at the
    // anchor again.
    if (state.held || p.steer_keys == 0) {
        p.b_key_pressing = false;
        return;
    }
    if (!p.b_key_pressing) {
        p.b_key_pressing = true;
        p.key_anchor = Vec2(Screen::Width() * 0.5f, Screen::Height() * 0.75f);
        state.position = p.key_anchor;
    } else {
        // With right held on a screen 1000 pixels wide, x is 500 in the first frame and then stays
        // at 548.
        state.position = p.key_anchor + Vec2(static_cast<float>(p.steer_keys) * Input::kKeySteerOffset, 0.0f);
    }
    state.held = true;
}
const ContextLocal<POINTER> g_pointer;

}  // namespace

bool Input::GetMouseButton(int button) { return button == 0 && g_pointer->current.held; }
bool Input::GetMouseButtonDown(int button) {
    const POINTER& p = *g_pointer;
    return button == 0 && p.current.held && !p.b_previous_held;
}
bool Input::GetMouseButtonUp(int button) {
    const POINTER& p = *g_pointer;
    return button == 0 && !p.current.held && p.b_previous_held;
}
Vec2 Input::MousePosition() { return g_pointer->current.position; }
int Input::TouchCount() { return g_pointer->current.touch_count; }
Vec2 Input::FirstTouchPosition() { return g_pointer->current.first_touch; }

void Input::SetDeviceState(const PointerState& state) { g_pointer->device = state; }
void Input::SetSource(PointerSource* source) { g_pointer->source = source; }
void Input::SetSteerKeys(int direction) { g_pointer->steer_keys = direction < 0 ? -1 : direction > 0 ? 1 : 0; }

void Input::BeginFrame(std::uint64_t frame) {
    POINTER& p = *g_pointer;
    p.b_previous_held = p.current.held;
    PointerState next = p.device;
    ApplySteerKeys(p, next);
    // Whatever Poll writes into `next` counts, whichever value it returns.
    if (p.source) p.source->Poll(frame, next);
    // Comes last so that a press from the keys or the source is held back too; the first frame
    // that is up by itself ends the latch.
    if (p.b_release_until_up) {
        if (next.held) {
            next.held = false;
            next.touch_count = 0;
        } else {
            p.b_release_until_up = false;
        }
    }
    p.current = next;
}

void Input::ReleaseUntilUp() { g_pointer->b_release_until_up = true; }

void Input::Reset() { *g_pointer = POINTER{}; }

const PointerState& Input::Current() { return g_pointer->current; }

}  // namespace engine
