#pragma once
// Boxes and rays shared by the colliders and the broadphase.
#include <algorithm>
#include <cmath>

#include "engine/math/Types.h"

namespace engine {

struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};

    bool Contains(const Aabb& other) const {
        return glm::all(glm::lessThanEqual(min, other.min)) && glm::all(glm::greaterThanEqual(max, other.max));
    }
    Aabb Grown(float margin) const { return {min - Vec3(margin), max + Vec3(margin)}; }
    static Aabb Union(const Aabb& a, const Aabb& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }
};

// A ray with its reciprocal direction, prepared once per cast.
struct CastRay {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};   // unit length
    Vec3 inv_direction{0.0f};

    CastRay(const Vec3& o, const Vec3& unit_dir) : origin(o), direction(unit_dir) {
        // A huge finite reciprocal instead of infinity keeps the slab test free of 0 * inf.
        for (int i = 0; i < 3; ++i) {
            const float d = unit_dir[i];
            inv_direction[i] = std::fabs(d) > 1e-20f ? 1.0f / d : (std::signbit(d) ? -1e30f : 1e30f);
        }
    }

    // The part [t_enter, t_leave] of [0, max_t] that lies inside `box`; false if none.
    bool Clip(const Aabb& box, float max_t, float& t_enter, float& t_leave) const {
        const Vec3 t1 = (box.min - origin) * inv_direction;
        const Vec3 t2 = (box.max - origin) * inv_direction;
        const Vec3 lo = glm::min(t1, t2);
        const Vec3 hi = glm::max(t1, t2);
        t_enter = std::max(std::max(lo.x, lo.y), std::max(lo.z, 0.0f));
        t_leave = std::min(std::min(hi.x, hi.y), std::min(hi.z, max_t));
        return t_enter <= t_leave;
    }
    bool HitsBox(const Aabb& box, float max_t) const {
        float enter = 0.0f, leave = 0.0f;
        return Clip(box, max_t, enter, leave);
    }
};

}  // namespace engine
