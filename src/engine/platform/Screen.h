#pragma once
// Screen and application facts the game reads: size, safe area, orientation, frame rate.
#include "engine/math/Types.h"

namespace engine {

enum class Orientation { PORTRAIT, LANDSCAPE };

class Screen {
public:
    static int Width();
    static int Height();
    // In pixels, origin at the screen's lower left. The full screen unless a driver sets one.
    static ScreenRect SafeArea();
    static void SetSize(int width, int height);   // drivers; also resets the safe area
    static void SetSafeArea(const ScreenRect& rect);

    static Orientation GetOrientation();
    static void SetOrientation(Orientation orientation);
    // A touch device's screen in a run a person plays, which can be turned upright (the
    // browser driver says so); never headless, never a desktop window, never a fixed-time run.
    static bool Turnable();
    static void SetTurnable(bool b_turnable);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
