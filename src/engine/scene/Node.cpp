/*
 * Keeps a tree of nodes, each owning its children and components, and carries activity and
 * transform changes down it. Activity is settled at once, while matrices and rotations are only
 * flagged stale and rebuilt on the next read, ancestors first. The node moves ownership and
 * updates flags; the scene runs the activation hooks, told by comparing ActiveInHierarchy before
 * and after a change. So a change to parent_, active_ or destroy_pending_ must be followed by
 * RefreshActiveInHierarchy.
 */
#include "engine/scene/Node.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>

#include "engine/scene/Scene.h"

namespace engine {

Node::Node(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

Node::~Node() {
    // Components first: their destructors may still look at the node.
    components_.clear();
    children_.clear();
}

Node* Node::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// An empty path gives this node itself. Each step takes the first child with the segment's name
// and never backtracks, so with two children named a, the path a/b looks only below the first.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == segment) {
                next = child.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Node*>(current);
}

Node* Node::CreateChild(std::string name) { return scene_->CreateNode(std::move(name), this); }

// Works top down: a child's result reads its parent's stored flag, so this node's flag is written
// before the recursion. activity_changes counts the nodes whose result really flipped.
void Node::RefreshActiveInHierarchy() {
    const bool now = active_ && !destroy_pending_ && (!parent_ || parent_->active_in_hierarchy_);
    if (now == active_in_hierarchy_) return;   // the subtree below follows this node
    active_in_hierarchy_ = now;
    ++Context().activity_changes;
    for (auto& child : children_) child->RefreshActiveInHierarchy();
}

void Node::SetActive(bool active) {
    if (active_ == active) return;
    const bool was = ActiveInHierarchy();
    active_ = active;
    RefreshActiveInHierarchy();
    const bool now = ActiveInHierarchy();
    if (!was && now) scene_->OnActivated(this);
    if (was && !now) scene_->OnDeactivated(this);
}

void Node::LinkChild(std::unique_ptr<Node> child) {
    child->parent_ = this;
    child->MarkWorldDirty();
    child->RefreshActiveInHierarchy();
    children_.push_back(std::move(child));
}

std::unique_ptr<Node> Node::UnlinkFromParent() {
    if (!parent_) return scene_->TakeRoot(this);
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            std::unique_ptr<Node> self = std::move(*it);
            siblings.erase(it);
            parent_ = nullptr;
            RefreshActiveInHierarchy();
            return self;
        }
    }
    return nullptr;
}

void Node::SetParent(Node* parent, bool keep_world_transform) {
    if (parent == parent_) return;
    for (Node* p = parent; p; p = p->parent_)
        if (p == this) return;   // never under its own subtree
    const Mat4 world = WorldMatrix();
    // Sampled before unlinking, since a node without a parent can turn active for a moment: an
    // active child moved between two inactive parents reads false, true, false, and hooks must not
    // run for the middle state.
    const bool was = ActiveInHierarchy();
    std::unique_ptr<Node> self = UnlinkFromParent();
    if (!self) return;
    if (parent)
        parent->LinkChild(std::move(self));
    else
        scene_->AddRoot(std::move(self));
    if (keep_world_transform) {
        SetPosition(Vec3(world[3]));
        // Normalizing the columns takes out the scale before the conversion to a quaternion. Only
        // position and rotation are restored: the local scale stays, so moving from a parent of
        // scale 1 to one of scale 2 doubles the world size.
        const Quat world_rotation = glm::quat_cast(glm::mat3(glm::normalize(Vec3(world[0])),
                                                             glm::normalize(Vec3(world[1])),
                                                             glm::normalize(Vec3(world[2]))));
        SetRotation(world_rotation);
    }
    MarkWorldDirty();
    const bool now = ActiveInHierarchy();
    if (!was && now) scene_->OnActivated(this);
    if (was && !now) scene_->OnDeactivated(this);
}

void Node::DetachChildren() {
    const bool parent_active = ActiveInHierarchy();
    std::vector<std::unique_ptr<Node>> detached = std::move(children_);
    children_.clear();
    for (auto& child : detached) {
        Node* raw = child.get();
        raw->parent_ = nullptr;
        raw->MarkWorldDirty();
        raw->RefreshActiveInHierarchy();
        scene_->AddRoot(std::move(child));
        if (!parent_active && raw->ActiveInHierarchy()) scene_->OnActivated(raw);
    }
}

void Node::Destroy() {
    if (destroy_pending_) return;
    const bool was = ActiveInHierarchy();
    // Set before the refresh, which then makes the subtree inactive, and before the hooks, so a
    // Destroy called from OnDisable returns at the check above. The nodes stay allocated until the
    // scene works off its queue.
    destroy_pending_ = true;
    RefreshActiveInHierarchy();
    if (was) scene_->OnDeactivated(this);
    scene_->QueueDestroy(this);
}

void Node::MarkPersistent() {
    if (parent_) SetParent(nullptr, true);
    persistent_ = true;
}

Node* Node::Clone(Node* parent) const {
    CloneMap map;
    // Holds back the copies' hooks until the references are remapped; otherwise OnCreate could
    // follow a reference into the source subtree. Inside an outer build they wait for that one's
    // EndBuild.
    scene_->BeginBuild();
    Node* copy = CloneInto(parent, map);
    // Redirect references that point into the copied subtree.
    struct Walk {
        static void Remap(Node* n, const CloneMap& m) {
            for (auto& c : n->components_) c->RemapClone(m);
            for (auto& child : n->children_) Remap(child.get(), m);
        }
    };
    Walk::Remap(copy, map);
    scene_->EndBuild();
    return copy;
}

Node* Node::CloneInto(Node* parent, CloneMap& map) const {
    Node* copy = scene_->CreateNode(name_, parent);
    map.Add(this, copy);
    copy->local_position_ = local_position_;
    copy->local_rotation_ = local_rotation_;
    copy->local_scale_ = local_scale_;
    copy->linear_dirty_ = true;
    copy->layer_ = layer_;
    // Copied before the components are attached, because OnComponentAdded reads the resulting
    // activity.
    copy->active_ = active_;
    copy->RefreshActiveInHierarchy();
    copy->MarkWorldDirty();
    for (const auto& component : components_) {
        std::unique_ptr<Component> cloned = component->CloneComponent();
        map.Add(component.get(), cloned.get());
        copy->AttachComponent(std::move(cloned));
    }
    for (const auto& child : children_) child->CloneInto(copy, map);
    return copy;
}

void Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    components_.push_back(std::move(component));
    scene_->OnComponentAdded(raw);
}

bool Node::SendEvent(std::string_view operation, std::string_view text) {
    bool handled = false;
    // Components added by a handler aren't asked in this round; the second bound covers a list
    // that got shorter meanwhile.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsActiveAndEnabled() && c->OnEvent(operation, text)) handled = true;
    }
    return handled;
}

void Node::SetLayer(int layer) {
    if ((layer & 31) == layer_) return;
    layer_ = layer & 31;
    if (move_listener_) move_listener_->OnNodeMoved(*this);
}

// ---- transform

void Node::MarkWorldDirty() {
    // Raised outside the walk, which stops at once on a node already dirty from its own position
    // alone; a later rotation must still rebuild columns 0-2.
    world_linear_stale_ = true;
    MarkTranslationDirty();
}

// World matrix and rotation are read, and so cleaned, separately; the walk stops only where both
// are dirty. If only the rotation was read since the last move, it is flagged again down the tree,
// but this node's version and listener are left alone, as its matrix is still unread.
void Node::MarkTranslationDirty() {
    if (world_dirty_ && rotation_dirty_) return;   // a dirty node's descendants are dirty already
    if (!world_dirty_) {
        world_dirty_ = true;
        inverse_dirty_ = true;
        ++world_version_;
        if (move_listener_) move_listener_->OnNodeMoved(*this);
    }
    rotation_dirty_ = true;
    // A child's whole world matrix follows this one's, even where the child is dirty already
    // (by its own position alone).
    for (auto& child : children_) {
        child->world_linear_stale_ = true;
        if (!child->world_dirty_ || !child->rotation_dirty_) child->MarkTranslationDirty();
    }
}

namespace {
// The very same bits: a transform set to what it holds changes no matrix, so nothing below
// it is marked and no collider is refreshed. Bit for bit, so -0 set over +0 still counts.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Node::SetLocalPosition(const Vec3& p) {
    if (SameBits(p, local_position_)) return;
    local_position_ = p;
    MarkTranslationDirty();
}
void Node::SetLocalRotation(const Quat& q) {
    if (SameBits(q, local_rotation_)) return;
    local_rotation_ = q;
    linear_dirty_ = true;
    MarkWorldDirty();
}
void Node::SetLocalScale(const Vec3& s) {
    if (SameBits(s, local_scale_)) return;
    local_scale_ = s;
    linear_dirty_ = true;
    MarkWorldDirty();
}
void Node::SetLocalTransform(const Vec3& p, const Quat& q, const Vec3& s) {
    if (SameBits(p, local_position_) && SameBits(q, local_rotation_) && SameBits(s, local_scale_)) return;
    local_position_ = p;
    local_rotation_ = q;
    local_scale_ = s;
    linear_dirty_ = true;
    MarkWorldDirty();
}

// Called by WorldMatrix when world_dirty_ is set. Asking the parent for its matrix recurses up to
// the nearest clean ancestor, so each level is rebuilt before the one below uses it.
const Mat4& Node::UpdateWorldMatrix() const {
    // translate * rotate * scale, composed without the full products of the first two:
    // the same numbers (the translation is added to zeros as the product would).
    // A node moved only by its position or its parent keeps its rotation and scale columns.
    if (linear_dirty_) {
        const glm::mat3 rotation = glm::mat3_cast(local_rotation_);
        local_[0] = Vec4(rotation[0] * local_scale_.x, 0.0f);
        local_[1] = Vec4(rotation[1] * local_scale_.y, 0.0f);
        local_[2] = Vec4(rotation[2] * local_scale_.z, 0.0f);
        linear_dirty_ = false;
    }
    local_[3] = Vec4(Vec3(0.0f) + local_position_, 1.0f);
    if (!parent_) {
        world_ = local_;
    } else if (world_linear_stale_) {
        world_ = parent_->WorldMatrix() * local_;
    } else {
        // Moved by its own position alone: the product's last column, summed in its order.
        const Mat4& p = parent_->WorldMatrix();
        const Vec4& t = local_[3];
        // t[3] is 1, so the parent's translation is added whole: under an unrotated parent at x =
        // 10 with scale 2, a local x of 3 gives 2 * 3 + 10 = 16.
        world_[3] = p[0] * t[0] + p[1] * t[1] + p[2] * t[2] + p[3] * t[3];
    }
    world_linear_stale_ = false;
    world_dirty_ = false;
    return world_;
}

const Mat4& Node::InverseWorldMatrix() const {
    // Testing world_dirty_ alone isn't enough: a WorldMatrix read clears it while the cached
    // inverse is still old.
    if (world_dirty_ || inverse_dirty_) {
        inverse_world_ = glm::inverse(WorldMatrix());
        inverse_dirty_ = false;
    }
    return inverse_world_;
}

Quat Node::Rotation() const {
    if (rotation_dirty_) {
        world_rotation_ = parent_ ? parent_->Rotation() * local_rotation_ : local_rotation_;
        rotation_dirty_ = false;
        inverse_rotation_dirty_ = true;
    }
    return world_rotation_;
}

const Quat& Node::InverseRotation() const {
    const Quat rotation = Rotation();   // refreshed first: a change clears the cached inverse
    if (inverse_rotation_dirty_) {
        inverse_rotation_ = glm::inverse(rotation);
        inverse_rotation_dirty_ = false;
    }
    return inverse_rotation_;
}

// Multiplies per axis up the chain and ignores rotation, so it is approximate: a child turned 90
// degrees about z under scale (2, 1, 1) reports (2, 1, 1), though the stretch lies along its own
// y.
Vec3 Node::LossyScale() const { return parent_ ? parent_->LossyScale() * local_scale_ : local_scale_; }

void Node::SetPosition(const Vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    // w = 1 lets the parent's translation count: with an unrotated parent at x = 10 and scale 2,
    // world x 16 becomes (16 - 10) / 2 = 3.
    SetLocalPosition(Vec3(parent_->InverseWorldMatrix() * Vec4(p, 1.0f)));
}

void Node::SetRotation(const Quat& q) {
    SetLocalRotation(parent_ ? glm::normalize(parent_->InverseRotation() * q) : q);
}

void Node::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 dir = target - Position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    const Vec3 forward = glm::normalize(dir);
    Vec3 right = glm::cross(up, forward);
    // up and forward are parallel here. For up +y and a target straight above, +z cross +y gives
    // right = -x.
    if (glm::dot(right, right) < 1e-12f) right = glm::cross(Vec3(0, 0, 1), forward);
    right = glm::normalize(right);
    const Vec3 new_up = glm::cross(forward, right);
    SetRotation(glm::quat_cast(glm::mat3(right, new_up, forward)));
}

}  // namespace engine
