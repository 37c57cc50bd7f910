/*
 * Keeps requested and last-sent light and fog values side by side and pushes them to the shader
 * globals. The static setters only store requests; LateUpdate compares the two halves, and on a
 * difference SetShaderParam copies the requests across and sends them. Several setter calls
 * between two checks therefore cost one send, with the latest values.
 */
#include "presentation/HalfLightManager.h"

#include "engine/render/ShaderGlobals.h"

namespace {
const engine::ContextLocal<HalfLightManager::HALF_LIGHT> g_half_light;
}  // namespace

HalfLightManager::HALF_LIGHT& HalfLightManager::State() { return *g_half_light; }

void HalfLightManager::SetLightTop(float r, float g, float b, float a) { State().wk_halflight_top = {r, g, b, a}; }
void HalfLightManager::SetLightBot(float r, float g, float b, float a) { State().wk_halflight_bot = {r, g, b, a}; }
void HalfLightManager::SetLightSide(float r, float g, float b, float a) { State().wk_halflight_side = {r, g, b, a}; }
// The distances move to the front: SetFog(0.5, 0.6, 0.7, 1, 20, 90) stores {20, 90, 0.5, 0.6, 0.7,
// 1}, so SetShaderParam reads the distances at 0 and 1 and the colour from 2 on.
void HalfLightManager::SetFog(float r, float g, float b, float a, float near, float far) {
    State().wk_halflight_fog = {near, far, r, g, b, a};
}

void HalfLightManager::LateUpdate() {
    const HALF_LIGHT& s = g_half_light.In(Context());
    // Exact comparison on purpose: any change at all is sent.
    if (s.wk_halflight_top != s.halflight_top || s.wk_halflight_bot != s.halflight_bot ||
        s.wk_halflight_side != s.halflight_side || s.wk_halflight_fog != s.halflight_fog)
        SetShaderParam();
}

void HalfLightManager::SetShaderParam() {
    HALF_LIGHT& s = g_half_light.In(Context());
    // This copy makes the next comparison equal, so LateUpdate sends nothing more until a request
    // changes. A NaN never compares equal and would be sent every frame.
    s.halflight_top = s.wk_halflight_top;
    s.halflight_bot = s.wk_halflight_bot;
    s.halflight_side = s.wk_halflight_side;
    s.halflight_fog = s.wk_halflight_fog;
    using engine::ColorRGBA;
    using engine::ShaderGlobals;
    ShaderGlobals::SetColor("halflight_top", ColorRGBA(s.halflight_top[0], s.halflight_top[1], s.halflight_top[2], s.halflight_top[3]));
    ShaderGlobals::SetColor("halflight_bot", ColorRGBA(s.halflight_bot[0], s.halflight_bot[1], s.halflight_bot[2], s.halflight_bot[3]));
    ShaderGlobals::SetColor("halflight_side",
                            ColorRGBA(s.halflight_side[0], s.halflight_side[1], s.halflight_side[2], s.halflight_side[3]));
    ShaderGlobals::SetFloat("halflight_fog_near", s.halflight_fog[0]);
    ShaderGlobals::SetFloat("halflight_fog_far", s.halflight_fog[1]);
    ShaderGlobals::SetColor("halflight_fog_color",
                            ColorRGBA(s.halflight_fog[2], s.halflight_fog[3], s.halflight_fog[4], s.halflight_fog[5]));
}
