#pragma once
// Value types shared by the engine and the game: GLM underneath, our names on top.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct ColorRGBA {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr ColorRGBA() = default;
    constexpr ColorRGBA(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    friend bool operator==(const ColorRGBA&, const ColorRGBA&) = default;
};

// A rectangle in pixels: x, y of one corner, width and height.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace engine
