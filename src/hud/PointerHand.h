#pragma once
// A pointing hand drawn in code (white with a dark outline, index finger up) as a texture of
// the renderer's registry, made on first use and shared.
#include <cstdint>

namespace hud {

std::uint32_t PointerHandTexture();

}  // namespace hud
