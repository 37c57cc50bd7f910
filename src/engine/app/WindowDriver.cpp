// The browser has its own driver (WindowDriverWeb.cpp).
#ifndef SPEAR_WEB
#include "engine/app/WindowDriver.h"

#include <cstdio>

namespace engine {

int RunWindow(FrameLoop&, const WindowOptions&) {
    std::fprintf(stderr, "spearsquad: this build has no window yet; use --headless\n");
    return 1;
}

}  // namespace engine

#endif  // SPEAR_WEB
