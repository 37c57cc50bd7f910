#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& /*scene*/) {
    colliders_.reserve(256);
    queued_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : colliders_) {
        c->world_ = nullptr;
        c->next_on_node_ = nullptr;
        if (Node* node = c->GetNode(); node && node->MoveListener() == c) node->SetMoveListener(nullptr);
    }
}

void PhysicsWorld::Register(Collider* collider) {
    if (collider->world_ == this) return;
    collider->world_ = this;
    collider->list_index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(collider);
    // Last in its node's chain; the first one of a node is the one the node tells.
    Node* node = collider->GetNode();
    Collider* first = node->MoveListener() ? dynamic_cast<Collider*>(node->MoveListener()) : nullptr;
    if (first && first->world_ == this) {
        Collider* last = first;
        while (last->next_on_node_) last = last->next_on_node_;
        last->next_on_node_ = collider;
    } else {
        node->SetMoveListener(collider);
    }
    Queue(collider);   // its shape is read at the next cast, after the caller set its fields
}

void PhysicsWorld::Unregister(Collider* collider) {
    if (collider->world_ != this) return;
    if (collider->proxy_ >= 0) grid_.Remove(collider->proxy_);
    collider->proxy_ = -1;
    if (collider->b_queued_) {
        for (std::size_t i = 0; i < queued_.size(); ++i) {
            if (queued_[i] == collider) {
                queued_[i] = queued_.back();
                queued_.pop_back();
                break;
            }
        }
        collider->b_queued_ = false;
    }
    const std::size_t index = static_cast<std::size_t>(collider->list_index_);
    colliders_[index] = colliders_.back();
    colliders_[index]->list_index_ = static_cast<int>(index);
    colliders_.pop_back();
    collider->list_index_ = -1;
    collider->world_ = nullptr;

    // Out of its node's chain; the next one takes its place if it was the first. Nothing here
    // walks the node's components, which are being destroyed during teardown.
    Node* node = collider->GetNode();
    if (node && node->MoveListener() == collider) {
        node->SetMoveListener(collider->next_on_node_);
    } else if (node && node->MoveListener()) {
        for (Collider* c = dynamic_cast<Collider*>(node->MoveListener()); c; c = c->next_on_node_) {
            if (c->next_on_node_ == collider) {
                c->next_on_node_ = collider->next_on_node_;
                break;
            }
        }
    }
    collider->next_on_node_ = nullptr;
}

void PhysicsWorld::Queue(Collider* collider) {
    if (collider->world_ != this || collider->b_queued_) return;
    collider->b_queued_ = true;
    queued_.push_back(collider);
}

void PhysicsWorld::Refresh() {
    for (Collider* collider : queued_) {
        collider->b_queued_ = false;
        const Aabb box = collider->UpdateWorldShape(collider->GetNode()->WorldMatrix());
        const std::uint32_t layer_bit = 1u << collider->Layer();
        if (collider->proxy_ < 0) {
            collider->proxy_ = grid_.Add(collider, box.Grown(FAT_MARGIN), layer_bit);
            continue;
        }
        grid_.SetLayerBits(collider->proxy_, layer_bit);
        if (!grid_.FatBox(collider->proxy_).Contains(box)) grid_.Move(collider->proxy_, box.Grown(FAT_MARGIN));
    }
    queued_.clear();
}

// `hit` reset and the direction and distance checked by the caller.
inline __attribute__((always_inline)) bool PhysicsWorld::CastRayPrepared(const CastRay& ray, float max_distance,
                                                                         std::uint32_t layer_mask, RaycastHit& hit,
                                                                         bool b_normal) {
    const Vec3& origin = ray.origin;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    if (!queued_.empty()) Refresh();

    float best_t = max_distance;
    // The grid passes by colliders of layers outside the mask (their bits follow SetLayer).
    grid_.Cast(ray, layer_mask, best_t, [&](void* user, float& max_t) {
        auto* collider = static_cast<Collider*>(user);
        float t = 0.0f;
        Vec3 normal(0.0f);
        if (!collider->CastWorldShape(ray, max_t, t, b_normal ? &normal : nullptr) || t > max_t) return;
        // Equal distances keep the first one met, so ties do not depend on float noise.
        if (hit.collider && t >= hit.distance) return;
        max_t = t;
        hit.collider = collider;
        hit.distance = t;
        hit.normal = normal;
    });
    if (!hit.collider) return false;
    hit.point = ray.origin + ray.direction * hit.distance;
    return true;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                           std::uint32_t layer_mask, RaycastHit& hit) {
    return Cast(origin, direction, max_distance, layer_mask, hit, true);
}

bool PhysicsWorld::RaycastPoint(const Vec3& origin, const Vec3& direction, float max_distance,
                                std::uint32_t layer_mask, RaycastHit& hit) {
    return Cast(origin, direction, max_distance, layer_mask, hit, false);
}

bool PhysicsWorld::RaycastPoint(const CastRay& ray, float max_distance, std::uint32_t layer_mask, RaycastHit& hit) {
    hit = RaycastHit{};
    if (!(max_distance >= 0.0f)) return false;
    return CastRayPrepared(ray, max_distance, layer_mask, hit, false);
}

inline __attribute__((always_inline)) bool PhysicsWorld::Cast(const Vec3& origin, const Vec3& direction,
                                                              float max_distance, std::uint32_t layer_mask,
                                                              RaycastHit& hit, bool b_normal) {
    hit = RaycastHit{};
    // A unit direction (the ground rays) is taken as it is: its squared length
    // of one has a root of exactly one, and dividing by it changes nothing.
    const float length_squared = glm::dot(direction, direction);
    const float length = length_squared == 1.0f ? 1.0f : std::sqrt(length_squared);
    if (!(length > 0.0f) || !std::isfinite(length) || !(max_distance >= 0.0f)) return false;
    return CastRayPrepared(CastRay(origin, length_squared == 1.0f ? direction : direction / length), max_distance,
                           layer_mask, hit, b_normal);
}

bool PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, std::uint32_t layer_mask, RaycastHit& hit) {
    const Vec3 delta = to - from;
    const float length = glm::length(delta);
    if (!(length > 0.0f)) {
        hit = RaycastHit{};
        return false;
    }
    return Raycast(from, delta / length, length, layer_mask, hit);
}

}  // namespace engine
