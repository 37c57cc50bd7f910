#include "content/EffectSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/math/Trig.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "presentation/Billboard.h"

namespace content {
namespace {

constexpr int kCellSize = 64;   // texels of each kind's picture
constexpr int kKinds = 3;

// A unit square facing -z, its u spanning the first cell of the strip.
std::shared_ptr<const engine::Mesh> FacingSquare() {
    static const std::shared_ptr<const engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        const engine::Vec3 n(0, 0, -1);
        const float h = 0.5f, u = 1.0f / kKinds;
        const engine::ColorRGBA white(1, 1, 1, 1);
        m->vertices = {{engine::Vec3(-h, -h, 0), n, engine::Vec2(0, 1), white},
                       {engine::Vec3(h, -h, 0), n, engine::Vec2(u, 1), white},
                       {engine::Vec3(h, h, 0), n, engine::Vec2(u, 0), white},
                       {engine::Vec3(-h, h, 0), n, engine::Vec2(0, 0), white}};
        m->indices = {0, 3, 2, 0, 2, 1};   // wound to face -z
        m->Changed();
        return std::shared_ptr<const engine::Mesh>(std::move(m));
    }();
    return mesh;
}

// The kinds side by side, in SpriteLook's order.
void PaintStrip(std::uint8_t* rgba) {
    constexpr int width = kCellSize * kKinds;
    for (int y = 0; y < kCellSize; ++y)
        for (int x = 0; x < width; ++x) {
            const auto look = static_cast<SpriteLook>(x / kCellSize);
            const float u = (static_cast<float>(x % kCellSize) + 0.5f) / kCellSize * 2 - 1;
            const float v = (static_cast<float>(y) + 0.5f) / kCellSize * 2 - 1;
            std::uint8_t* p = rgba + (y * width + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(255 * std::clamp(SpriteAlpha(look, u, v), 0.0f, 1.0f)));
        }
}

// The strip, one for the process (the texture registry is the process's); painted when first
// drawn, so runs that draw nothing never paint.
std::uint32_t StripTexture() {
    static const std::uint32_t id = engine::Texture::CreatePainted(kCellSize * kKinds, kCellSize, PaintStrip);
    return id;
}

}  // namespace

namespace {

// A bell-shaped falloff from 1 at t = 0 (rational: painted alike on every platform).
float Bell(float t) {
    const float b = 1.0f / (1.0f + t * t);
    return b * b;
}

}  // namespace

float SpriteAlpha(SpriteLook look, float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    switch (look) {
        case SpriteLook::GLOW: {   // a hot core in a soft halo, gone at the square's edge
            const float fall = std::max(0.0f, 1.0f - r);
            return std::min(1.0f, fall * fall * (0.55f + Bell(r * 4.2f)));
        }
        case SpriteLook::SPARK: {   // a four-pointed star, its rays on the diagonals: a glint
            const float u = (x + y) * 0.70710678f, v = (x - y) * 0.70710678f;
            const float ray_x = Bell(std::fabs(v) * 16.0f) * std::max(0.0f, 1.0f - std::fabs(u) * 1.2f);
            const float ray_y = Bell(std::fabs(u) * 16.0f) * std::max(0.0f, 1.0f - std::fabs(v) * 1.2f);
            const float halo = 0.35f * std::max(0.0f, 1.0f - r) * std::max(0.0f, 1.0f - r);
            return std::min(1.0f, Bell(r * 5.5f) + std::max(ray_x, ray_y) + halo);
        }
        case SpriteLook::RING: {   // a soft ring near the edge, a faint fill inside
            return r > 1.0f ? 0.0f : std::min(1.0f, Bell((r - 0.78f) * 10.0f) + 0.12f * (1.0f - r));
        }
    }
    return 0.0f;
}

engine::MeshRenderer* AddSprite(engine::Node* node, SpriteLook look, const engine::ColorRGBA& color) {
    engine::Material material;
    material.color = color;
    material.texture = StripTexture();
    material.u_shift = static_cast<float>(look) / kKinds;
    material.b_lit = false;
    material.b_transparent = true;
    if (look == SpriteLook::RING)
        node->SetLocalRotation(engine::AngleAxis(1.5707963f, engine::Vec3(1, 0, 0)));   // -z turned to face up
    else
        node->AddComponent<Billboard>();
    return node->AddComponent<engine::MeshRenderer>(FacingSquare(), material);
}

}  // namespace content
