#pragma once
// Broadphase of the physics world: a dynamic bounding-volume tree over the colliders' world
// boxes. Leaves hold boxes fattened by a margin, so a collider that moves a little keeps its
// leaf; one that leaves its fat box is removed and inserted again. Inserts pick the sibling
// by surface-area cost and rotations keep the tree balanced, so a short cast visits about
// log(n) nodes wherever the colliders are and however different their sizes are (a uniform
// grid would need a cell size that suits both a road piece and a small hit box).
// Nodes live in one array with a free list: after warm-up nothing is allocated.
#include <vector>

#include "engine/math/Types.h"

namespace engine {

struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};

    bool Contains(const Aabb& other) const {
        return glm::all(glm::lessThanEqual(min, other.min)) && glm::all(glm::greaterThanEqual(max, other.max));
    }
    Aabb Grown(float margin) const { return {min - Vec3(margin), max + Vec3(margin)}; }
    static Aabb Union(const Aabb& a, const Aabb& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }
    float SurfaceArea() const {
        const Vec3 d = max - min;
        return 2.0f * (d.x * d.y + d.y * d.z + d.z * d.x);
    }
};

// A ray with its reciprocal direction, prepared once per cast.
struct CastRay {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};   // unit length
    Vec3 inv_direction{0.0f};

    CastRay(const Vec3& o, const Vec3& unit_dir);
    // Entry distance of the ray into `box` if it enters within [0, max_t].
    bool HitsBox(const Aabb& box, float max_t, float& t_enter) const;
};

class AabbTree {
public:
    static constexpr int NONE = -1;

    int Insert(const Aabb& fat_box, void* user);   // returns the leaf
    void Remove(int leaf);
    const Aabb& FatBox(int leaf) const { return nodes_[static_cast<std::size_t>(leaf)].box; }
    void* User(int leaf) const { return nodes_[static_cast<std::size_t>(leaf)].user; }
    int Height() const { return root_ == NONE ? 0 : nodes_[static_cast<std::size_t>(root_)].height; }

    // Calls visit(user, max_t) for every leaf whose box the ray enters within max_t, nearer
    // boxes first; `visit` may shorten max_t (closest-hit queries prune the rest that way).
    template <class Visit>
    void Cast(const CastRay& ray, float& max_t, Visit&& visit);

private:
    struct TreeNode {
        Aabb box;
        void* user = nullptr;
        int parent = NONE;
        int child1 = NONE;
        int child2 = NONE;
        int height = 0;   // leaves 0; a free node -1
        bool IsLeaf() const { return child1 == NONE; }
    };
    int Allocate();
    void Release(int index);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    void Refit(int index);
    int Balance(int index);
    int RotateUp(int a, int up, int other);
    TreeNode& At(int index) { return nodes_[static_cast<std::size_t>(index)]; }

    std::vector<TreeNode> nodes_;
    struct Pending {
        int index;
        float t_enter;
    };
    std::vector<Pending> stack_;
    int root_ = NONE;
    int free_list_ = NONE;
};

template <class Visit>
void AabbTree::Cast(const CastRay& ray, float& max_t, Visit&& visit) {
    float t = 0.0f;
    if (root_ == NONE || !ray.HitsBox(At(root_).box, max_t, t)) return;
    stack_.clear();
    stack_.push_back({root_, t});
    while (!stack_.empty()) {
        const Pending pending = stack_.back();
        stack_.pop_back();
        if (pending.t_enter > max_t) continue;   // a nearer hit was found meanwhile
        const TreeNode& node = At(pending.index);
        if (node.IsLeaf()) {
            visit(node.user, max_t);
            continue;
        }
        float t1 = 0.0f, t2 = 0.0f;
        const bool hit1 = ray.HitsBox(At(node.child1).box, max_t, t1);
        const bool hit2 = ray.HitsBox(At(node.child2).box, max_t, t2);
        // The farther child goes first onto the stack, so the nearer one is visited first.
        if (hit1 && hit2) {
            if (t1 <= t2) {
                stack_.push_back({node.child2, t2});
                stack_.push_back({node.child1, t1});
            } else {
                stack_.push_back({node.child1, t1});
                stack_.push_back({node.child2, t2});
            }
        } else if (hit1) {
            stack_.push_back({node.child1, t1});
        } else if (hit2) {
            stack_.push_back({node.child2, t2});
        }
    }
}

}  // namespace engine
