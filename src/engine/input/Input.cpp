#include "engine/input/Input.h"

namespace engine {
namespace {
PointerState g_device;
PointerState g_current;
bool g_previous_held = false;
PointerSource* g_source = nullptr;
bool g_release_until_up = false;
}  // namespace

bool Input::GetMouseButton(int button) { return button == 0 && g_current.held; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && g_current.held && !g_previous_held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && !g_current.held && g_previous_held; }
Vec2 Input::MousePosition() { return g_current.position; }
int Input::TouchCount() { return g_current.touch_count; }
Vec2 Input::FirstTouchPosition() { return g_current.first_touch; }

void Input::SetDeviceState(const PointerState& state) { g_device = state; }
void Input::SetSource(PointerSource* source) { g_source = source; }

void Input::BeginFrame(std::uint64_t frame) {
    g_previous_held = g_current.held;
    PointerState next = g_device;
    if (g_source) g_source->Poll(frame, next);
    if (g_release_until_up) {
        if (next.held) {
            next.held = false;
            next.touch_count = 0;
        } else {
            g_release_until_up = false;
        }
    }
    g_current = next;
}

void Input::ReleaseUntilUp() { g_release_until_up = true; }

void Input::Reset() {
    g_device = {};
    g_current = {};
    g_previous_held = false;
    g_source = nullptr;
    g_release_until_up = false;
}

const PointerState& Input::Current() { return g_current; }

}  // namespace engine
