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

    // One set for the whole game (each game context has its own).
    struct HALF_LIGHT {
        // Requested values (r, g, b, a; fog: near, far, r, g, b, a).
        std::array<float, 4> wk_halflight_top{1, 1, 1, 1};
        std::array<float, 4> wk_halflight_bot{1, 1, 1, 1};
        std::array<float, 4> wk_halflight_side{1, 1, 1, 1};
        std::array<float, 6> wk_halflight_fog{1000, 1000, 0, 0, 0, 1};
        // Last sent. Alpha starts at -1 so the very first check always sends.
        std::array<float, 4> halflight_top{1, 1, 1, -1};
        std::array<float, 4> halflight_bot{1, 1, 1, -1};
        std::array<float, 4> halflight_side{1, 1, 1, -1};
        std::array<float, 6> halflight_fog{1000, 1000, 0, 0, 0, -1};
    };
    static HALF_LIGHT& State();
};
