#include "hud/PointerHand.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace hud {
namespace {

constexpr int kSize = 128;

// Distance from p to the segment a-b, minus a radius: a capsule's signed distance.
float Capsule(float px, float py, float ax, float ay, float bx, float by, float r) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = px - (ax + vx * t), dy = py - (ay + vy * t);
    return std::sqrt(dx * dx + dy * dy) - r;
}

// The hand in pixels of a 128 square, y down: finger up the middle, thumb to the left, palm
// and three folded fingers below.
float Hand(float x, float y) {
    float d = Capsule(x, y, 58, 18, 58, 70, 11);                 // index finger
    d = std::min(d, Capsule(x, y, 62, 82, 82, 92, 26));          // palm
    d = std::min(d, Capsule(x, y, 74, 62, 96, 66, 10));          // folded fingers
    d = std::min(d, Capsule(x, y, 78, 72, 100, 78, 10));
    d = std::min(d, Capsule(x, y, 36, 70, 48, 88, 9));           // thumb
    d = std::min(d, Capsule(x, y, 58, 100, 76, 116, 18));        // wrist
    return d;
}

}  // namespace

std::uint32_t PointerHandTexture() {
    // Painted when first drawn: headless runs never paint it.
    static const std::uint32_t id = engine::Texture::CreatePainted(kSize, kSize, [](std::uint8_t* rgba) {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float d = Hand(x + 0.5f, y + 0.5f);
                const float fill = std::clamp(0.5f - d, 0.0f, 1.0f);          // inside
                const float edge = std::clamp(0.5f - (d - 5.0f), 0.0f, 1.0f);  // within the outline
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kSize + x) * 4];
                const float shade = 40.0f + 215.0f * fill;
                p[0] = p[1] = static_cast<std::uint8_t>(shade);
                p[2] = static_cast<std::uint8_t>(std::min(255.0f, shade + 12.0f * (1.0f - fill)));
                p[3] = static_cast<std::uint8_t>(255.0f * edge);
            }
        }
    });
    return id;
}

}  // namespace hud
