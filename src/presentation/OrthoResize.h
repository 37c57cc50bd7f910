#pragma once
// Widens an orthographic camera on screens narrower than 0.7 (width / height), so a layout
// designed for 9:16 keeps its width in view.
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

class OrthoResize : public engine::Cloneable<OrthoResize> {
public:
    void OnStart() override;
    void LateUpdate() override;

    float orth_size = 3;                       // designed for 9:16, half the view height
    engine::Camera* target_camera = nullptr;   // the own node's camera when not set
    float aspect = 0;
};
