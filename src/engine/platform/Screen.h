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
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
