/*
 * Holds the screen facts in plain globals that are set from outside; nothing here queries a
 * device.
 */
#include "engine/platform/Screen.h"

namespace engine {
namespace {
int g_width = 540;
int g_height = 960;
ScreenRect g_safe{0, 0, 540, 960};
bool g_safe_set = false;
Orientation g_orientation = Orientation::PORTRAIT;
int g_fps = 30;
}  // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }
ScreenRect Screen::SafeArea() {
    // Until a rectangle is set the area follows the current size, and g_safe is ignored.
    return g_safe_set ? g_safe : ScreenRect{0, 0, static_cast<float>(g_width), static_cast<float>(g_height)};
}
void Screen::SetSize(int width, int height) {
    g_width = width > 0 ? width : 1;
    g_height = height > 0 ? height : 1;
    // A rectangle set for the old size may not fit the new one, so SetSafeArea must come after
    // SetSize.
    g_safe_set = false;
}
void Screen::SetSafeArea(const ScreenRect& rect) {
    g_safe = rect;
    g_safe_set = true;
}
Orientation Screen::GetOrientation() { return g_orientation; }
void Screen::SetOrientation(Orientation orientation) { g_orientation = orientation; }
int Screen::TargetFrameRate() { return g_fps; }
void Screen::SetTargetFrameRate(int fps) { g_fps = fps > 0 ? fps : 30; }

}  // namespace engine
