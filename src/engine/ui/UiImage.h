#pragma once
// A coloured or textured rectangle filling its node's rect. With raycast_target it takes
// part in the pointer ray cast (and so can receive presses for a button above it).
#include <cstdint>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Tintable.h"

namespace engine {

class UiImage : public Cloneable<UiImage>, public Tintable {
public:
    UiImage() = default;
    explicit UiImage(const ColorRGBA& c, std::uint32_t texture_id = 0) : color(c), texture(texture_id) {}

    ColorRGBA color;
    std::uint32_t texture = 0;   // a texture id of the renderer's registry; 0 draws plain colour
    bool raycast_target = true;

    ColorRGBA TintColor() const override { return color; }
    void SetTintColor(const ColorRGBA& c) override { color = c; }
};

}  // namespace engine
