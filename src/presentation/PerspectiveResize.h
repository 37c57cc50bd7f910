#pragma once
// Widens a perspective camera's field of view on screens narrower than 0.7 (width / height).
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

class PerspectiveResize : public engine::Cloneable<PerspectiveResize> {
public:
    void OnStart() override;
    void LateUpdate() override;
    // Stores the aspect and returns the fitted vertical field of view in degrees.
    float CalcFov();

    float fov = 60;                            // designed for 9:16, vertical, degrees
    engine::Camera* target_camera = nullptr;   // the own node's camera when not set
    float aspect = 0;
};
