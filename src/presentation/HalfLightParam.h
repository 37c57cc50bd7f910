#pragma once
// The half-light values wanted for the scene; pushed to HalfLightManager every frame.
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

class HalfLightParam : public engine::Cloneable<HalfLightParam> {
public:
    void Update() override;

    engine::ColorRGBA halflight_top{1, 1, 1, 1};
    engine::ColorRGBA halflight_bot{1, 1, 1, 1};
    engine::ColorRGBA halflight_side{1, 1, 1, 1};
    float halflight_fog_near = 1000;
    float halflight_fog_far = 1000;
    engine::ColorRGBA halflight_fog_color{1, 1, 1, 1};
};
