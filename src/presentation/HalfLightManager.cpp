/*
 * Passes half-light values to the shader globals in two stages. The setters only overwrite the
 * static wk_ arrays, so several calls in a frame cost one send and the last one wins. LateUpdate
 * then compares these with the last-sent arrays and calls SetShaderParam on a difference. All the
 * arrays are static, so every instance shares one request and one sent state.
 */
#include "presentation/HalfLightManager.h"

#include "engine/render/ShaderGlobals.h"

std::array<float, 4> HalfLightManager::wk_halflight_top{1, 1, 1, 1};
std::array<float, 4> HalfLightManager::wk_halflight_bot{1, 1, 1, 1};
std::array<float, 4> HalfLightManager::wk_halflight_side{1, 1, 1, 1};
std::array<float, 6> HalfLightManager::wk_halflight_fog{1000, 1000, 0, 0, 0, 1};
std::array<float, 4> HalfLightManager::halflight_top{1, 1, 1, -1};
std::array<float, 4> HalfLightManager::halflight_bot{1, 1, 1, -1};
std::array<float, 4> HalfLightManager::halflight_side{1, 1, 1, -1};
std::array<float, 6> HalfLightManager::halflight_fog{1000, 1000, 0, 0, 0, -1};

void HalfLightManager::SetLightTop(float r, float g, float b, float a) { wk_halflight_top = {r, g, b, a}; }
void HalfLightManager::SetLightBot(float r, float g, float b, float a) { wk_halflight_bot = {r, g, b, a}; }
void HalfLightManager::SetLightSide(float r, float g, float b, float a) { wk_halflight_side = {r, g, b, a}; }
void HalfLightManager::SetFog(float r, float g, float b, float a, float near, float far) {
    // The distances move to the front: SetFog(1, 0, 0, 1, 10, 50) is stored as {10, 50, 1, 0, 0,
    // 1}, and SetShaderParam reads the record by these indices.
    wk_halflight_fog = {near, far, r, g, b, a};
}

void HalfLightManager::LateUpdate() {
    // Exact comparison on purpose: any change at all is sent.
    if (wk_halflight_top != halflight_top || wk_halflight_bot != halflight_bot || wk_halflight_side != halflight_side ||
        wk_halflight_fog != halflight_fog)
        SetShaderParam();
}

void HalfLightManager::SetShaderParam() {
    // Recording the request as sent makes the next LateUpdate find equal arrays; without these
    // copies it would send on every frame.
    halflight_top = wk_halflight_top;
    halflight_bot = wk_halflight_bot;
    halflight_side = wk_halflight_side;
    halflight_fog = wk_halflight_fog;
    using engine::ColorRGBA;
    using engine::ShaderGlobals;
    ShaderGlobals::SetColor("halflight_top", ColorRGBA(halflight_top[0], halflight_top[1], halflight_top[2], halflight_top[3]));
    ShaderGlobals::SetColor("halflight_bot", ColorRGBA(halflight_bot[0], halflight_bot[1], halflight_bot[2], halflight_bot[3]));
    ShaderGlobals::SetColor("halflight_side",
                            ColorRGBA(halflight_side[0], halflight_side[1], halflight_side[2], halflight_side[3]));
    ShaderGlobals::SetFloat("halflight_fog_near", halflight_fog[0]);
    ShaderGlobals::SetFloat("halflight_fog_far", halflight_fog[1]);
    ShaderGlobals::SetColor("halflight_fog_color",
                            ColorRGBA(halflight_fog[2], halflight_fog[3], halflight_fog[4], halflight_fog[5]));
}
