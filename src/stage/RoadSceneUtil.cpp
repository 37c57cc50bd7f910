/*
 * Answers ground and segment queries by casting rays into the scene's physics world, and empties
 * container nodes. Results travel through return values and out-parameters, so the calls have only
 * constants in common.
 */
#include "stage/RoadSceneUtil.h"

#include <glm/geometric.hpp>

#include "core/NodeChecker.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

// Must stay above kDownRay, which reads it while being constructed; initialisation within one file
// follows definition order.
const engine::Vec3 RoadSceneUtil::v_y{0.0f, -1.0f, 0.0f};
const engine::Vec3 RoadSceneUtil::v_up_10{0.0f, 10.0f, 0.0f};

namespace {
// The ground ray's direction with its reciprocal, made once: every ground ray points down.
const engine::CastRay kDownRay(engine::Vec3(0.0f), RoadSceneUtil::v_y);
}  // namespace

engine::Vec3 RoadSceneUtil::CalcGroundPos(engine::Scene& scene, const engine::Vec3& pos) {
    auto& physics = scene.Subsystem<engine::PhysicsWorld>();
    // The copy keeps the prepared direction and changes only the origin: for pos.y = 3 the cast
    // runs from 13 down to -7.
    engine::CastRay ray = kDownRay;
    ray.origin = pos + v_up_10;
    engine::RaycastHit hit;
    if (physics.RaycastPoint(ray, 20.0f, GROUND_MASK, hit)) return hit.point;
    return pos;
}

bool RoadSceneUtil::CheckHitCol(engine::Scene& scene, const engine::Vec3& ps, const engine::Vec3& pe,
                                std::uint32_t mask, engine::Vec3& hit_pos, engine::Collider*& collider) {
    const engine::Vec3 dir = pe - ps;
    const float length = glm::length(dir);
    engine::RaycastHit hit;
    // The length test comes first, so a zero-length segment never reaches the division.
    if (length > 0.0f && scene.Subsystem<engine::PhysicsWorld>().Raycast(ps, dir / length, length, mask, hit)) {
        hit_pos = hit.point;
        collider = hit.collider;
        return true;
    }
    hit_pos = engine::Vec3(0.0f);
    collider = nullptr;
    return false;
}

void RoadSceneUtil::ClearChildAll(engine::Node* target) {
    if (!target) return;
    NodeChecker::run_children(target, [](engine::Node* child) {
        child->Destroy();
        return true;
    });
    // Comes after the walk, which needs the children still attached to find them.
    target->DetachChildren();
}
