#pragma once
// A node of the scene tree: name, activity, transform, layer, ordered children, components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Scene;
class Node;

// Told when a node's world transform may have changed (between two reads of the node's world
// matrix at most once) and when its layer changes. Lets a scene service (the physics world)
// track moved nodes without polling every one of them.
class NodeMoveListener {
public:
    virtual void OnNodeMoved(Node& node) = 0;

protected:
    ~NodeMoveListener() = default;
};

class alignas(64) Node : public Object {
public:
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- identity and tree
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene* GetScene() const { return scene_; }
    Node* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Node* Child(int index) const;
    // Path of child names separated by '/', below this node ("Canvas/Area/hp_bar").
    Node* Find(std::string_view path) const;
    Node* CreateChild(std::string name);
    // Moves this node under `parent` (null: a scene root), at the end of its children.
    void SetParent(Node* parent, bool keep_world_transform = false);
    // Every child becomes a scene root at once; they live until destroyed.
    void DetachChildren();
    // Scheduled for the end of the frame, with the whole subtree; a second call is harmless.
    void Destroy();
    bool IsDestroyPending() const { return destroy_pending_; }
    // Deep copy of the subtree and its components under `parent` (null: a scene root).
    Node* Clone(Node* parent) const;
    // Survives Scene::Load. Only scene roots survive; a child is moved to the roots.
    void MarkPersistent();
    bool IsPersistent() const { return persistent_; }

    // ---- activity
    bool ActiveSelf() const { return active_; }
    // Own flag and every ancestor's, and not scheduled for destruction (kept up to date).
    bool ActiveInHierarchy() const { return active_in_hierarchy_; }
    void SetActive(bool active);

    // ---- layer 0..31
    int Layer() const { return layer_; }
    void SetLayer(int layer);   // told to the move listener like a move

    // ---- transform
    const Vec3& LocalPosition() const { return local_position_; }
    const Quat& LocalRotation() const { return local_rotation_; }
    const Vec3& LocalScale() const { return local_scale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalTransform(const Vec3& p, const Quat& q, const Vec3& s);

    const Mat4& WorldMatrix() const { return world_dirty_ ? UpdateWorldMatrix() : world_; }
    Vec3 Position() const { return Vec3(WorldMatrix()[3]); }
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    // Turns so that the forward axis (+z) points at `target`.
    void LookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));
    // Rises whenever this node's world transform may have changed (own or an ancestor's move).
    std::uint32_t WorldVersion() const { return world_version_; }
    // One listener per node; not cloned.
    void SetMoveListener(NodeMoveListener* listener) { move_listener_ = listener; }
    NodeMoveListener* MoveListener() const { return move_listener_; }

    // ---- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if constexpr (std::is_final_v<T>) {   // only the exact type: no walk of the class tree
                const Component& component = *c;
                if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const;   // this node first, then descendants in pre-order
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Calls OnEvent on every active, enabled component of this node. True if one handled it.
    bool SendEvent(std::string_view operation, std::string_view text);

private:
    friend class Scene;
    Node(Scene* scene, std::string name);
    void AttachComponent(std::unique_ptr<Component> component);
    void MarkWorldDirty();
    void MarkTranslationDirty();   // only its own position changed: its world columns 0-2 stay
    const Mat4& UpdateWorldMatrix() const;
    void RefreshActiveInHierarchy();
    void LinkChild(std::unique_ptr<Node> child);
    std::unique_ptr<Node> UnlinkFromParent();
    Node* CloneInto(Node* parent, CloneMap& map) const;

    // Laid out for the step (the node starts a cache line): a move's walk down the tree reads
    // one line of each node (its links and dirty flags), the world matrix's refresh the next ones.
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    NodeMoveListener* move_listener_ = nullptr;
    std::uint32_t world_version_ = 1;
    // World matrix and rotation, each computed on first read after a change here or above;
    // a node that is dirty has dirty descendants.
    mutable bool world_dirty_ = true;
    mutable bool rotation_dirty_ = true;
    mutable bool world_linear_stale_ = true;   // world_'s rotation and scale columns too, not just its translation
    mutable bool inverse_dirty_ = true;        // follows world_dirty_: set with it, cleared after it
    mutable bool linear_dirty_ = true;         // the local rotation or scale changed since
    mutable bool inverse_rotation_dirty_ = true;
    bool active_ = true;
    bool active_in_hierarchy_ = true;
    bool destroy_pending_ = false;
    bool doomed_ = false;   // being taken out of the tree by the end-of-frame destruction
    bool persistent_ = false;
    int layer_ = 0;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};
    mutable Mat4 local_{1.0f};   // its rotation and scale columns kept while they stay
    mutable Mat4 world_{1.0f};
    mutable Quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Quat inverse_rotation_{1.0f, 0.0f, 0.0f, 0.0f};   // of world_rotation_, for turning children
    mutable Mat4 inverse_world_{1.0f};
    const Mat4& InverseWorldMatrix() const;   // for placing children by world position
    const Quat& InverseRotation() const;      // for turning children by world rotation
    Scene* scene_;
    std::string name_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Node::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace engine
