#pragma once
// A mesh drawn bent along its local z, for pieces of a course that turn and crest from one to
// the next: a vertex at z = t * length (t from 0 to 1) lies between two frames, the start's at
// z 0 and the end's at z length, in the node's own space,
//   mix(x * start_x + y * start_y, end_origin + x * end_x + y * end_y, t)
// (z itself only says where between them). Two pieces that share the frame of their joint
// meet edge to edge, with neither a gap nor an overlap. The vertex shader bends the drawn mesh;
// Apply bends a point the same way on the CPU (what a bent piece carries unbent: props).
#include "engine/math/Types.h"

namespace engine {

struct MeshBend {
    Vec3 start_x{1, 0, 0}, start_y{0, 1, 0};
    Vec3 end_x{1, 0, 0}, end_y{0, 1, 0};
    Vec3 end_origin{0.0f};
    float length = 0.0f;   // 0: not bent

    bool Bent() const { return length > 0.0f; }
    Vec3 Apply(const Vec3& p) const {
        if (!Bent()) return p;
        const float t = p.z / length;
        const Vec3 s = p.x * start_x + p.y * start_y;
        const Vec3 e = end_origin + p.x * end_x + p.y * end_y;
        return s + (e - s) * t;
    }
};

}  // namespace engine
