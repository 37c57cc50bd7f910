#pragma once
// The half-light of a preview scene, set the way the game sets it: a HalfLightParam with
// the wanted values and the HalfLightManager that sends them to the shaders.
#include "engine/math/Types.h"

namespace engine {
class Node;
}

namespace content {

struct PreviewLight {
    engine::ColorRGBA top, bot, side, fog_color;
    float fog_near = 10, fog_far = 60;
};

engine::Node* AddPreviewLighting(engine::Node* parent, const PreviewLight& light);

}  // namespace content
