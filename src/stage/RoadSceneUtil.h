#pragma once
// Physics queries shared by everything that moves on the course: the ground height under a
// point, the first collider on a segment, and emptying a container node at once.
#include <cstdint>

#include "engine/math/Types.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class Collider;
class Node;
class Scene;
}  // namespace engine

// Each query keeps its cast's result to itself: the queries are re-entrant and share nothing
// between games.
class RoadSceneUtil {
public:
    static constexpr std::uint32_t GROUND_MASK = 1u << 8;       // road surface
    static constexpr std::uint32_t HIT_TARGET_MASK = 1u << 9;   // spear targets (enemy colliders)

    static const engine::Vec3 v_y;       // (0, -1, 0): the ground ray points down
    static const engine::Vec3 v_up_10;   // (0, 10, 0): the ground ray starts this far above

    // The ground point (layer 8) from 10 units above to 10 units below pos, or pos itself.
    static engine::Vec3 CalcGroundPos(engine::Scene& scene, const engine::Vec3& pos);
    // The first collider on the layers of `mask` between ps and pe: its point and collider.
    // On a miss, and for a zero-length segment, hit_pos is (0,0,0) and collider null.
    static bool CheckHitCol(engine::Scene& scene, const engine::Vec3& ps, const engine::Vec3& pe, std::uint32_t mask,
                            engine::Vec3& hit_pos, engine::Collider*& collider);
    // Schedules every child of target for destruction and detaches them all now, so target
    // is childless at once while the old children live until the end of the frame.
    static void ClearChildAll(engine::Node* target);
};
