#include "engine/physics/Collider.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/intersect.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// The first three columns are the images of the unit axes, so their lengths are the axis scales: a
// scale of (2, 1, 3) gives 3.
float MaxAxisScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// Origin outside the sphere (the callers test "inside" first).
bool CastSphere(const CastRay& ray, const Vec3& c, float r, float& t) {
    // glm takes the squared radius. From an origin inside it would report the exit point, which is
    // why the inside test has to come first.
    float distance = 0.0f;
    if (!glm::intersectRaySphere(ray.origin, ray.direction, c, r * r, distance)) return false;
    t = distance;
    return true;
}

float SquaredDistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The projection is clamped to the segment's ends; a segment of zero length counts as the
    // point `a` and avoids a division by zero.
    const float s = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec3 d = p - (a + ab * s);
    return glm::dot(d, d);
}

}  // namespace

// ---- registration

Collider::~Collider() {
    // Unregister and the world's own destructor both clear `world_`, so leaving twice does nothing
    // and a collider that outlives its world does not call into it.
    if (world_) world_->Unregister(this);
}

int Collider::Layer() const { return GetNode() ? GetNode()->Layer() : 0; }

void Collider::OnNodeMoved(Node& /*node*/) {
    // The node tells only the first collider of its chain, which has to pass the move on to the
    // rest.
    for (Collider* c = this; c; c = c->next_on_node_)
        if (c->world_) c->world_->Queue(c);
}

void Collider::OnEnable() { GetScene()->Subsystem<PhysicsWorld>().Register(this); }

void Collider::OnDisable() {
    if (world_) world_->Unregister(this);
}

void Collider::OnDestroy() {
    if (world_) world_->Unregister(this);
}

void Collider::ShapeChanged() {
    if (world_) world_->Queue(this);
}

// ---- box: the ray goes into node space, where the box is axis-aligned; distances along the
// ray are kept by the affine map, so the slab parameters are world distances.

Aabb BoxCollider::UpdateWorldShape(const Mat4& world) {
    const glm::mat3 linear(world);
    // A flattened matrix has no usable inverse; the identity only fills the field, as the cast
    // returns before reading it.
    b_degenerate_ = std::fabs(glm::determinant(linear)) < 1e-18f;
    to_local_ = b_degenerate_ ? Mat4(1.0f) : glm::inverse(world);
    local_center_ = center;
    half_ = glm::abs(size) * 0.5f;
    const Vec3 world_center = Vec3(world * Vec4(center, 1.0f));
    Vec3 extent(0.0f);
    // Each half edge adds the absolute value of its world components. A cube of size 2 turned 45
    // degrees about Y reaches 0.707 + 0.707 = 1.414 along X and Z, and 1 along Y.
    for (int axis = 0; axis < 3; ++axis) extent += glm::abs(Vec3(world[axis])) * half_[axis];
    return {world_center - extent, world_center + extent};
}

bool BoxCollider::CastWorldShape(const CastRay& ray, float max_t, float& t, Vec3* normal) const {
    if (b_degenerate_) return false;
    const Vec3 o = Vec3(to_local_ * Vec4(ray.origin, 1.0f)) - local_center_;
    const Vec3 d = glm::mat3(to_local_) * ray.direction;
    if (glm::all(glm::lessThanEqual(glm::abs(o), half_))) {
        t = 0.0f;
        if (normal) *normal = -ray.direction;
        return true;
    }
    float enter = 0.0f;
    float leave = max_t;
    int enter_axis = -1;
    float enter_sign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (std::fabs(o[axis]) > half_[axis]) return false;   // parallel, outside the slab
            continue;
        }
        const float inv = 1.0f / d[axis];
        float t_near = (-half_[axis] - o[axis]) * inv;
        float t_far = (half_[axis] - o[axis]) * inv;
        float sign = -1.0f;   // entering through the -axis face
        if (t_near > t_far) {
            std::swap(t_near, t_far);
            sign = 1.0f;
        }
        if (t_near > enter) {
            enter = t_near;
            enter_axis = axis;
            enter_sign = sign;
        }
        leave = std::min(leave, t_far);
        if (enter > leave) return false;
    }
    if (enter_axis < 0) return false;   // outside yet never entering: the box is behind
    t = enter;
    if (!normal) return true;
    Vec3 local_normal(0.0f);
    local_normal[enter_axis] = enter_sign;
    // Normals transform with the inverse transpose of the node's linear map.
    *normal = glm::normalize(glm::transpose(glm::mat3(to_local_)) * local_normal);
    return true;
}

// ---- sphere

Aabb SphereCollider::UpdateWorldShape(const Mat4& world) {
    world_center_ = Vec3(world * Vec4(center, 1.0f));
    world_radius_ = std::fabs(radius) * MaxAxisScale(world);
    return {world_center_ - Vec3(world_radius_), world_center_ + Vec3(world_radius_)};
}

bool SphereCollider::CastWorldShape(const CastRay& ray, float max_t, float& t, Vec3* normal) const {
    const Vec3 offset = ray.origin - world_center_;
    if (glm::dot(offset, offset) <= world_radius_ * world_radius_) {
        t = 0.0f;
        if (normal) *normal = -ray.direction;
        return true;
    }
    if (!CastSphere(ray, world_center_, world_radius_, t) || t > max_t) return false;
    if (normal) *normal = glm::normalize(ray.origin + ray.direction * t - world_center_);
    return true;
}

// ---- capsule: a segment swept by a sphere

Aabb CapsuleCollider::UpdateWorldShape(const Mat4& world) {
    // The radius and the half axis follow from the linear part and the shape fields alone: a
    // collider whose node only moved (the common case) keeps them as they were.
    const glm::mat3 linear(world);
    if (!b_linear_known_ || std::memcmp(&linear, &last_linear_, sizeof(linear)) != 0 || radius != last_radius_ ||
        height != last_height_ || direction != last_direction_) {
        const float scale = MaxAxisScale(world);
        Vec3 local_axis(0.0f);
        local_axis[std::clamp(direction, 0, 2)] = 1.0f;
        Vec3 axis = linear * local_axis;
        const float axis_length = glm::length(axis);
        axis = axis_length > 0.0f ? axis / axis_length : Vec3(0.0f);
        world_radius_ = std::fabs(radius) * scale;
        const float half_segment = std::max(0.0f, std::fabs(height) * 0.5f * scale - world_radius_);
        half_axis_ = axis * half_segment;
        last_linear_ = linear;
        last_radius_ = radius;
        last_height_ = height;
        last_direction_ = direction;
        b_linear_known_ = true;
    }
    const Vec3 c = Vec3(world * Vec4(center, 1.0f));
    world_a_ = c - half_axis_;
    world_b_ = c + half_axis_;
    return {glm::min(world_a_, world_b_) - Vec3(world_radius_), glm::max(world_a_, world_b_) + Vec3(world_radius_)};
}

bool CapsuleCollider::CastWorldShape(const CastRay& ray, float max_t, float& t, Vec3* normal) const {
    const float r = world_radius_;
    if (SquaredDistanceToSegment(ray.origin, world_a_, world_b_) <= r * r) {
        t = 0.0f;
        if (normal) *normal = -ray.direction;
        return true;
    }
    // The capsule is the union of a side cylinder and two end spheres; the first hit of the
    // union is the nearest first hit of the pieces.
    float best = max_t;
    bool found = false;
    const Vec3 ba = world_b_ - world_a_;
    const Vec3 oa = ray.origin - world_a_;
    const float baba = glm::dot(ba, ba);
    if (baba > 0.0f) {
        const float bard = glm::dot(ba, ray.direction);
        const float baoa = glm::dot(ba, oa);
        const float k2 = baba - bard * bard;   // zero when the ray runs along the axis
        const float k1 = baba * glm::dot(oa, ray.direction) - baoa * bard;
        const float k0 = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
        const float disc = k1 * k1 - k2 * k0;
        if (k2 > 1e-12f * baba && disc >= 0.0f) {
            const float side_t = (-k1 - std::sqrt(disc)) / k2;
            const float y = baoa + side_t * bard;
            if (side_t >= 0.0f && side_t <= best && y >= 0.0f && y <= baba) {
                best = side_t;
                found = true;
            }
        }
    }
    float cap_t = 0.0f;
    if (CastSphere(ray, world_a_, r, cap_t) && cap_t <= best) {
        best = cap_t;
        found = true;
    }
    if (CastSphere(ray, world_b_, r, cap_t) && cap_t <= best) {
        best = cap_t;
        found = true;
    }
    if (!found) return false;
    t = best;
    if (!normal) return true;
    const Vec3 p = ray.origin + ray.direction * t;
    const Vec3 ap = p - world_a_;
    const float s = baba > 0.0f ? std::clamp(glm::dot(ap, ba) / baba, 0.0f, 1.0f) : 0.0f;
    *normal = glm::normalize(p - (world_a_ + ba * s));
    return true;
}

}  // namespace engine
