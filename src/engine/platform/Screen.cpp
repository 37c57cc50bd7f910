/*
 * Keeps each game's display values and hands them back through static accessors. Setters only
 * store: changing the orientation leaves width and height as they were.
 */
#include "engine/platform/Screen.h"

#include "engine/scene/GameContext.h"

namespace engine {
namespace {
// Each game has its own screen (a headless game's is whatever size it was given).
struct SCREEN {
    int width = 540;
    int height = 960;
    ScreenRect safe{0, 0, 540, 960};
    bool b_safe_set = false;
    Orientation orientation = Orientation::PORTRAIT;
    int fps = 30;
    bool b_turnable = false;
};
const ContextLocal<SCREEN> g_screen;
}  // namespace

int Screen::Width() { return g_screen->width; }
int Screen::Height() { return g_screen->height; }
ScreenRect Screen::SafeArea() {
    const SCREEN& s = *g_screen;
    // After SetSize(800, 600) this is {0, 0, 800, 600}, whatever s.safe still holds.
    return s.b_safe_set ? s.safe : ScreenRect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}
void Screen::SetSize(int width, int height) {
    SCREEN& s = *g_screen;
    // Zero or less becomes 1, so width / height stays finite.
    s.width = width > 0 ? width : 1;
    s.height = height > 0 ? height : 1;
    // A rect made for the old size may not fit the new one, so SetSafeArea belongs after SetSize.
    s.b_safe_set = false;
}
void Screen::SetSafeArea(const ScreenRect& rect) {
    SCREEN& s = *g_screen;
    s.safe = rect;
    s.b_safe_set = true;
}
Orientation Screen::GetOrientation() { return g_screen->orientation; }
void Screen::SetOrientation(Orientation orientation) { g_screen->orientation = orientation; }
bool Screen::Turnable() { return g_screen->b_turnable; }
void Screen::SetTurnable(bool b_turnable) { g_screen->b_turnable = b_turnable; }
int Screen::TargetFrameRate() { return g_screen->fps; }
// A rate of 0 means the default 30, not an unlimited one.
void Screen::SetTargetFrameRate(int fps) { g_screen->fps = fps > 0 ? fps : 30; }

}  // namespace engine
