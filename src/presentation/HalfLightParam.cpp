/*
 * Copies this component's fields into HalfLightManager's shared request on every update, changed
 * or not; with several instances the last to run wins, and the manager filters out unchanged
 * values.
 */
#include "presentation/HalfLightParam.h"

#include "presentation/HalfLightManager.h"

void HalfLightParam::Update() {
    HalfLightManager::SetLightTop(halflight_top.r, halflight_top.g, halflight_top.b, halflight_top.a);
    HalfLightManager::SetLightBot(halflight_bot.r, halflight_bot.g, halflight_bot.b, halflight_bot.a);
    HalfLightManager::SetLightSide(halflight_side.r, halflight_side.g, halflight_side.b, halflight_side.a);
    HalfLightManager::SetFog(halflight_fog_color.r, halflight_fog_color.g, halflight_fog_color.b, halflight_fog_color.a,
                             halflight_fog_near, halflight_fog_far);
}
