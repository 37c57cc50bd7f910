#pragma once
// How large things appear: pixels per world unit at the point of a bounding sphere nearest to
// the camera, for choosing a mesh's level of detail. Works for perspective and orthographic
// projections alike (the clip w of an orthographic one does not change with distance). Pure
// math: no GL.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Types.h"
#include "engine/render/Frustum.h"

namespace engine {

// Infinite when the sphere reaches the camera plane.
inline float PixelsPerUnit(const Mat4& view_proj, const Sphere& world, float viewport_height) {
    const Vec3 row_y(view_proj[0][1], view_proj[1][1], view_proj[2][1]);
    const Vec3 row_w(view_proj[0][3], view_proj[1][3], view_proj[2][3]);
    const float w_center = glm::dot(row_w, world.center) + view_proj[3][3];
    const float w_near = w_center - world.radius * glm::length(row_w);
    if (!(w_near > 1e-4f)) return std::numeric_limits<float>::infinity();
    return 0.5f * viewport_height * glm::length(row_y) / w_near;
}

// The longest of the chosen axes (1: counts, 0: not) of a world matrix: local units to world
// units, at most, along them.
inline float MaxScale(const Mat4& m, const Vec3& axes = Vec3(1.0f)) {
    const float sx = axes.x * glm::dot(Vec3(m[0]), Vec3(m[0]));
    const float sy = axes.y * glm::dot(Vec3(m[1]), Vec3(m[1]));
    const float sz = axes.z * glm::dot(Vec3(m[2]), Vec3(m[2]));
    return std::sqrt(std::max(sx, std::max(sy, sz)));
}

}  // namespace engine
