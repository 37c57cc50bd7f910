#pragma once
// Colliders: shapes in their node's local space that ray and segment casts can meet.
// A collider takes part in casts while it is enabled and its node is active in the
// hierarchy; it follows its node's world position, rotation and scale (a box becomes an
// oriented box under rotation and non-uniform scale; spheres and capsules grow with the
// largest scale axis). Its layer is the node's Layer().
//
// Shape fields are read when the collider joins the world and whenever its node moves, so
// fields set right after AddComponent count. After changing them on a collider that has
// already joined, call ShapeChanged().
#include <cstdint>

#include "engine/math/Types.h"
#include "engine/physics/CastRay.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {

class PhysicsWorld;

// Registered, a collider listens to its node's moves; the colliders of one node form a chain
// (in registration order) behind the one the node tells.
class Collider : public Component, public NodeMoveListener {
public:
    ~Collider() override;

    int Layer() const;
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() {}
    Collider(const Collider& other) : Component(other) {}   // a copy starts unregistered

private:
    friend class PhysicsWorld;
    void OnNodeMoved(Node& node) override;
    // Caches the world-space shape from the node's world matrix; returns its world box.
    virtual Aabb UpdateWorldShape(const Mat4& world) = 0;
    // First hit of the cached world shape within [0, max_t]; an origin inside hits at 0.
    // The normal at the hit is worked out only where one is asked for (non-null).
    virtual bool CastWorldShape(const CastRay& ray, float max_t, float& t, Vec3* normal) const = 0;

    PhysicsWorld* world_ = nullptr;
    int list_index_ = -1;
    int proxy_ = -1;   // in the broadphase
    Collider* next_on_node_ = nullptr;   // the next registered collider of the same node
    bool b_queued_ = false;
};

class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    BoxCollider() = default;
    BoxCollider(const Vec3& center_, const Vec3& size_) : center(center_), size(size_) {}

    Vec3 center{0.0f};
    Vec3 size{1.0f};   // full edge lengths

private:
    Aabb UpdateWorldShape(const Mat4& world) override;
    bool CastWorldShape(const CastRay& ray, float max_t, float& t, Vec3* normal) const override;

    Mat4 to_local_{1.0f};   // world -> node space; its rows map node normals back to world
    Vec3 local_center_{0.0f};
    Vec3 half_{0.5f};
    bool b_degenerate_ = false;   // a node scaled to zero on some axis: nothing to hit
};

class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    SphereCollider() = default;
    SphereCollider(const Vec3& center_, float radius_) : center(center_), radius(radius_) {}

    Vec3 center{0.0f};
    float radius = 0.5f;

private:
    Aabb UpdateWorldShape(const Mat4& world) override;
    bool CastWorldShape(const CastRay& ray, float max_t, float& t, Vec3* normal) const override;

    Vec3 world_center_{0.0f};
    float world_radius_ = 0.5f;
};

class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
public:
    enum Axis : int { X_AXIS = 0, Y_AXIS = 1, Z_AXIS = 2 };

    CapsuleCollider() = default;
    CapsuleCollider(const Vec3& center_, float radius_, float height_, int direction_ = Y_AXIS)
        : center(center_), radius(radius_), height(height_), direction(direction_) {}

    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;   // tip to tip; below 2 * radius it is a sphere
    int direction = Y_AXIS;

private:
    Aabb UpdateWorldShape(const Mat4& world) override;
    bool CastWorldShape(const CastRay& ray, float max_t, float& t, Vec3* normal) const override;

    Vec3 world_a_{0.0f};   // ends of the inner segment
    Vec3 world_b_{0.0f};
    float world_radius_ = 0.5f;
    // What the radius and half axis were worked out from, bit for bit (NaN fields never match).
    Vec3 half_axis_{0.0f};
    glm::mat3 last_linear_{1.0f};
    float last_radius_ = 0.0f;
    float last_height_ = 0.0f;
    int last_direction_ = 0;
    bool b_linear_known_ = false;
};

}  // namespace engine
