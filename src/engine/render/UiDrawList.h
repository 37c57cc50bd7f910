#pragma once
// What the renderer draws over the scene's 3D view in one frame (the UI toolkit's canvases fill
// it): quads in screen pixels (origin top left, y down), back to front, each clipped to a
// screen rectangle.
#include <cstdint>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

struct UiQuad {
    Vec2 min, max;            // screen pixels
    Vec2 uv_min{0.0f}, uv_max{1.0f};
    ColorRGBA color;
    enum class Source : std::uint8_t { COLOR, TEXTURE, FONT_ATLAS } source = Source::COLOR;
    std::uint32_t texture = 0;   // a Texture id (render/Texture.h) when source is TEXTURE
    Vec2 clip_min{-1e9f}, clip_max{1e9f};   // scissor in screen pixels
};

struct UiDrawList {
    std::vector<UiQuad> quads;   // cleared and refilled every frame; capacity is reused
};

}  // namespace engine
