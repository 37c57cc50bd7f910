#pragma once
// Normalised linear blend of two rotations along the shorter arc (q and -q are the same
// rotation). Cheaper than a slerp and close to it for the small steps a turn takes per frame.
#include "engine/math/Types.h"

namespace engine {

inline Quat BlendRotation(const Quat& from, Quat to, float t) {
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace engine
