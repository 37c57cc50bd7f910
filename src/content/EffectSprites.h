#pragma once
// The look of the glowing effects (an enemy's fall, the meeting effects): soft sprites
// instead of flat primitives. Every kind is the same shared square and one painted strip of
// the kinds' pictures, each sprite's material shifted to its kind's cell, so the sprites of
// all kinds go out in one instanced draw (where the back-to-front order allows). A sprite is
// a unit square facing its node's -z: with a Billboard on the node it faces the camera.
#include "engine/math/Types.h"

namespace engine {
class Node;
class MeshRenderer;
}  // namespace engine

namespace content {

enum class SpriteLook { GLOW, SPARK, RING };

// An unlit, blended sprite of `look` in `color` on `node` (a camera-facing square; RING is
// flat on the ground, facing up, for an expanding shock ring: its node is turned to lie flat,
// so scale it through a parent). Also sets a Billboard on the node for the facing ones.
engine::MeshRenderer* AddSprite(engine::Node* node, SpriteLook look, const engine::ColorRGBA& color);

// The sprites' alpha at a point of their square (x, y from -1 to 1), 0..1: what the textures
// are painted from.
float SpriteAlpha(SpriteLook look, float x, float y);

}  // namespace content
