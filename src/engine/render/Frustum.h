#pragma once
// The six clip planes of a view-projection matrix (GL clip space, depth -1..1), for culling
// bounding spheres. Works for perspective and orthographic projections alike. Pure math: no GL.
#include <algorithm>
#include <cmath>

#include "engine/math/Types.h"

namespace engine {

struct Sphere {
    Vec3 center{0.0f};
    float radius = 0.0f;
};

// A local sphere carried through a world matrix: the centre is transformed, the radius scaled
// by the longest axis of the matrix (conservative under non-uniform scale and shear).
inline Sphere TransformSphere(const Mat4& m, const Vec3& center, float radius) {
    const float sx = glm::dot(Vec3(m[0]), Vec3(m[0]));
    const float sy = glm::dot(Vec3(m[1]), Vec3(m[1]));
    const float sz = glm::dot(Vec3(m[2]), Vec3(m[2]));
    const Vec3 c = Vec3(m[0]) * center.x + Vec3(m[1]) * center.y + Vec3(m[2]) * center.z + Vec3(m[3]);
    return Sphere{c, radius * std::sqrt(std::max(sx, std::max(sy, sz)))};
}

class Frustum {
public:
    enum Side { PLANE_LEFT, PLANE_RIGHT, PLANE_BOTTOM, PLANE_TOP, PLANE_NEAR, PLANE_FAR, PLANE_COUNT };

    // Every plane keeps everything: nothing is culled.
    Frustum() {
        for (Vec4& p : planes_) p = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }

    // Planes from the rows of the matrix; each is normalised so that dot(n, p) + d is a signed
    // distance in world units, positive inside. A degenerate plane keeps everything.
    static Frustum FromViewProjection(const Mat4& vp) {
        Frustum f;
        const Vec4 r0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
        const Vec4 r1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
        const Vec4 r2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
        const Vec4 r3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
        const Vec4 raw[PLANE_COUNT] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < PLANE_COUNT; ++i) {
            const float len = glm::length(Vec3(raw[i]));
            // Non-finite lengths fail this test too and keep the default plane.
            if (len > 1e-12f && len < 1e30f) f.planes_[i] = raw[i] / len;
        }
        return f;
    }

    // True when the sphere lies entirely on the outer side of at least one plane. NaN input
    // compares false and keeps the sphere.
    bool Outside(const Sphere& s) const {
        for (const Vec4& p : planes_)
            if (p.x * s.center.x + p.y * s.center.y + p.z * s.center.z + p.w < -s.radius) return true;
        return false;
    }

private:
    Vec4 planes_[PLANE_COUNT];
};

}  // namespace engine
