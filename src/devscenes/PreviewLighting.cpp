/*
 * Creates a child node that carries the scene's light settings, copies the PreviewLight into its
 * HalfLightParam field by field, and returns the node so that a scene can attach more behaviour
 * beside that component.
 */
#include "devscenes/PreviewLighting.h"

#include "engine/scene/Node.h"
#include "presentation/HalfLightManager.h"
#include "presentation/HalfLightParam.h"

namespace content {

engine::Node* AddPreviewLighting(engine::Node* parent, const PreviewLight& light) {
    engine::Node* node = parent->CreateChild("HalfLight");
    node->AddComponent<HalfLightManager>();
    auto* param = node->AddComponent<HalfLightParam>();
    param->halflight_top = light.top;
    param->halflight_bot = light.bot;
    param->halflight_side = light.side;
    param->halflight_fog_color = light.fog_color;
    param->halflight_fog_near = light.fog_near;
    param->halflight_fog_far = light.fog_far;
    return node;
}

}  // namespace content
