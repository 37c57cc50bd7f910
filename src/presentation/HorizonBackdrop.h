#pragma once
// Keeps the distant mountains standing on the horizon the camera sees: their feet sit where
// the fogged ground ends for the drawing camera's height, and they are only as tall as the
// sky left above that line on screen (so the top of a tall phone never cuts a peak). Their
// lower part is hazed into the fog colour. Only the look changes: nothing reads the backdrop.
//
// On the backdrop's mountains node (a child of the course centre); finds the centre's
// "Camera/t/r/ActiveCamera" and "HalfLightParam".
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
}
class HalfLightParam;

class HorizonBackdrop : public engine::Cloneable<HorizonBackdrop> {
public:
    void LateUpdate() override;

    float distance = 240.0f;      // the mountains' distance from the centre
    float tallest = 50.0f;        // the tallest peak as built (local units)
    float tallest_angle = 7.0f;   // degrees above the fog line the tallest peak reaches at most
    float haze_share = 0.6f;      // the lower share of a peak's height that the haze covers

    struct FIT {
        float base_y;    // world height of the feet
        float scale_y;   // height scale of the mountains
    };
    // The fit for a camera at `camera_y` over ground at `ground_y`, looking `pitch` degrees
    // up (negative: down) with a vertical view of `fov` degrees, the ground fogged out at `fog_far`.
    FIT Fit(float camera_y, float ground_y, float pitch, float fov, float fog_far) const;

private:
    engine::Handle<engine::Node> centre_;
    engine::Handle<engine::Node> camera_;
    engine::Handle<HalfLightParam> light_;
};
