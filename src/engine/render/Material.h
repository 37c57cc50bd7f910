#pragma once
// How a mesh is drawn: base colour, optional texture, lit by the half-light globals or not,
// opaque or blended.
#include <cstdint>

#include "engine/math/Types.h"

namespace engine {

struct Material {
    ColorRGBA color{1, 1, 1, 1};
    std::uint32_t texture = 0;   // Texture id; 0: colour only
    bool b_transparent = false;  // blended and drawn after the opaque meshes, back to front
    bool b_lit = true;           // false: the colour as it is (still fogged)
    bool b_fog = true;
    bool b_on_top = false;       // blended last, over the whole 3D view (signs that must stay readable)
    bool b_ground = false;       // blended first, flat on the ground (a shadow): nothing above the
                                 // ground lies behind it, so it goes under every other blend
    float flash = 0.0f;          // 0..1: the lit colour mixed towards white (a hit flash)
    float fog_at_least = 0.0f;   // 0..1: fogged at least this much (a fade in out of the fog)
    float u_shift = 0.0f;        // added to the mesh's texture u: a cell of a strip of pictures

    // A colour whose alpha is below 1 is blended even without b_transparent, so that a fade
    // animated through the tint shows.
    bool IsBlended() const { return b_transparent || color.a < 0.999f; }
};

}  // namespace engine
