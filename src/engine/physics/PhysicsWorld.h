#pragma once
// Ray and segment casts against the scene's colliders, filtered by a mask of the 32 layers.
//
// Colliders join on enable and leave on disable or destruction. A moved node tells the world
// through its move listener; the world queues the node's colliders and brings their world
// shapes and broadphase leaves up to date at the start of the next cast, so a collider is
// found at its new place in the very next cast, also within the same fixed step. Casts and
// moves allocate nothing once the world's arrays have grown to the scene's size.
//
// A cast that starts inside a shape reports that shape at the origin, with distance 0 and
// the normal opposite to the cast direction.
#include <cstdint>
#include <vector>

#include "engine/math/Types.h"
#include "engine/physics/SpatialGrid.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

class PhysicsWorld : public SceneSubsystem {
public:
    struct RaycastHit {
        Vec3 point{0.0f};
        Vec3 normal{0.0f};
        float distance = 0.0f;
        Collider* collider = nullptr;
    };

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Nearest hit within max_distance along `direction` (normalised here). A zero direction,
    // a negative or NaN max_distance or a non-finite origin never hit. On a miss `hit` is
    // reset to its defaults.
    bool Raycast(const Vec3& origin, const Vec3& direction, float max_distance, std::uint32_t layer_mask,
                 RaycastHit& hit);
    // The same cast for a caller that needs no normal (the ground rays): the same point,
    // distance and collider, with `hit.normal` left zero.
    bool RaycastPoint(const Vec3& origin, const Vec3& direction, float max_distance, std::uint32_t layer_mask,
                      RaycastHit& hit);
    // The same along a ray prepared by the caller (a direction of unit length and its
    // reciprocal, made once for rays that all point the same way): the same result.
    bool RaycastPoint(const CastRay& ray, float max_distance, std::uint32_t layer_mask, RaycastHit& hit);
    // The segment from `from` to `to`, ends included; a zero-length segment never hits.
    bool Linecast(const Vec3& from, const Vec3& to, std::uint32_t layer_mask, RaycastHit& hit);

private:
    friend class Collider;
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    void Queue(Collider* collider);
    void Refresh();
    bool Cast(const Vec3& origin, const Vec3& direction, float max_distance, std::uint32_t layer_mask, RaycastHit& hit,
              bool b_normal);
    bool CastRayPrepared(const CastRay& ray, float max_distance, std::uint32_t layer_mask, RaycastHit& hit,
                         bool b_normal);

    static constexpr float FAT_MARGIN = 0.2f;   // world units a broadphase box is grown by

    std::vector<Collider*> colliders_;
    std::vector<Collider*> queued_;
    SpatialGrid grid_;
};

using RaycastHit = PhysicsWorld::RaycastHit;

}  // namespace engine
