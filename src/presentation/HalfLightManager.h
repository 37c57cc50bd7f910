#pragma once
// Keeps the six half-light shader globals (three light colours, fog distances and colour)
// in step with the requested values, sending all six only on frames where one changed.
#include <array>

#include "engine/scene/Component.h"

class HalfLightManager : public engine::Cloneable<HalfLightManager> {
public:

    static void SetLightTop(float r, float g, float b, float a);
    static void SetLightBot(float r, float g, float b, float a);
    static void SetLightSide(float r, float g, float b, float a);
    // Colour first in the arguments, distances first in the stored fog record.
    static void SetFog(float r, float g, float b, float a, float near, float far);

    void SetShaderParam();
    void LateUpdate() override;

    // Requested values (r, g, b, a; fog: near, far, r, g, b, a), program-wide.
    static std::array<float, 4> wk_halflight_top;
    static std::array<float, 4> wk_halflight_bot;
    static std::array<float, 4> wk_halflight_side;
    static std::array<float, 6> wk_halflight_fog;
    // Last sent. Alpha starts at -1 so the very first check always sends.
    static std::array<float, 4> halflight_top;
    static std::array<float, 4> halflight_bot;
    static std::array<float, 4> halflight_side;
    static std::array<float, 6> halflight_fog;
};
