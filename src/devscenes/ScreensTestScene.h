#pragma once
// A preview scene for the stage screens: a road under a sky, the 2D effect screen and the
// boss bar, and a driver that shows one of them from the first frame on, so that a
// screenshot after N frames catches it N / 30 s into its animation.
//
//   READY_START, FAILED, COMPLETE   the banner of that name
//   BOSS                            the hp bar, filling toward 65 %
//   BLACK                           the full-screen cover
//
// On screens taller than 2:1 the driver stands in for a notched phone: it sets a safe area
// that leaves 4.5 % of the height at the top and 2.5 % at the bottom, so the screens' safe
// area fit shows. Each banner's report prints "screens: NAME reported 'TEXT' at frame F".
#include <string_view>

namespace engine {
class Scene;
}

namespace content {

bool IsScreensTestName(std::string_view name);
void BuildScreensTestScene(engine::Scene& scene, std::string_view banner);

}  // namespace content
