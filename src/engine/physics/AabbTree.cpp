/*
 * Maintains a binary tree of bounding boxes, where an inner node's box encloses its two children,
 * and tests rays against such boxes. Insert takes a node, walks down by surface-area cost to a
 * sibling and splices a new parent above the pair; Remove splices that parent out again. Both then
 * climb to the root, letting Balance rotate and Refit recompute box and height at each step. Nodes
 * name each other by array index, so a leaf's index holds until Remove, while references die when
 * the array grows.
 */
#include "engine/physics/AabbTree.h"

#include <algorithm>
#include <cmath>

namespace engine {

CastRay::CastRay(const Vec3& o, const Vec3& unit_dir) : origin(o), direction(unit_dir) {
    // A huge finite reciprocal instead of infinity keeps the slab test free of 0 * inf.
    for (int i = 0; i < 3; ++i) {
        const float d = unit_dir[i];
        // With the origin between the faces a zero component gives about -1e30 and 1e30, which
        // limits nothing; outside, both ends share a sign and the interval comes out empty.
        inv_direction[i] = std::fabs(d) > 1e-20f ? 1.0f / d : (std::signbit(d) ? -1e30f : 1e30f);
    }
}

bool CastRay::HitsBox(const Aabb& box, float max_t, float& t_enter) const {
    const Vec3 t1 = (box.min - origin) * inv_direction;
    const Vec3 t2 = (box.max - origin) * inv_direction;
    const Vec3 lo = glm::min(t1, t2);
    const Vec3 hi = glm::max(t1, t2);
    // The ray is inside the box while it is inside all three slabs: entries 2, 3, -1 and exits 5,
    // 6, 9 leave [3, 5]. The floor of 0 makes an origin inside enter at 0 and rejects boxes behind
    // it.
    const float enter = std::max(std::max(lo.x, lo.y), std::max(lo.z, 0.0f));
    const float leave = std::min(std::min(hi.x, hi.y), std::min(hi.z, max_t));
    t_enter = enter;
    return enter <= leave;
}

int AabbTree::Allocate() {
    if (free_list_ == NONE) {
        nodes_.emplace_back();
        return static_cast<int>(nodes_.size()) - 1;
    }
    const int index = free_list_;
    // A free node's `parent` is the next free index, so it must be read before the reset wipes it.
    free_list_ = At(index).parent;
    At(index) = TreeNode{};
    return index;
}

void AabbTree::Release(int index) {
    TreeNode& node = At(index);
    node.user = nullptr;
    node.height = -1;
    node.child1 = node.child2 = NONE;
    node.parent = free_list_;   // the free list is threaded through `parent`
    free_list_ = index;
}

int AabbTree::Insert(const Aabb& fat_box, void* user) {
    const int leaf = Allocate();
    At(leaf).box = fat_box;
    At(leaf).user = user;
    InsertLeaf(leaf);
    return leaf;
}

void AabbTree::Remove(int leaf) {
    RemoveLeaf(leaf);
    Release(leaf);
}

void AabbTree::Refit(int index) {
    // Reads only the direct children, so they must be up to date first; callers work from the
    // bottom up.
    TreeNode& node = At(index);
    const TreeNode& a = At(node.child1);
    const TreeNode& b = At(node.child2);
    node.box = Aabb::Union(a.box, b.box);
    node.height = 1 + std::max(a.height, b.height);
}

void AabbTree::InsertLeaf(int leaf) {
    if (root_ == NONE) {
        root_ = leaf;
        At(leaf).parent = NONE;
        return;
    }
    // Walk down towards the sibling whose union with the new box adds the least surface.
    const Aabb box = At(leaf).box;
    int index = root_;
    while (!At(index).IsLeaf()) {
        const TreeNode& node = At(index);
        const float area = node.box.SurfaceArea();
        const float combined = Aabb::Union(node.box, box).SurfaceArea();
        const float cost_here = 2.0f * combined;            // new parent of node and leaf
        const float inherited = 2.0f * (combined - area);   // growth pushed onto the ancestors
        // Say the node's area is 10 and the union 12: stopping costs 24 and the inherited part is
        // 4. A leaf child with a union of 7 costs 11, an inner child growing from 6 to 9 costs 3 +
        // 4 = 7, so the walk enters the inner child.
        auto descend_cost = [&](int child) {
            const TreeNode& c = At(child);
            const float grown = Aabb::Union(c.box, box).SurfaceArea();
            return (c.IsLeaf() ? grown : grown - c.box.SurfaceArea()) + inherited;
        };
        const float cost1 = descend_cost(node.child1);
        const float cost2 = descend_cost(node.child2);
        if (cost_here < cost1 && cost_here < cost2) break;
        index = cost1 < cost2 ? node.child1 : node.child2;
    }
    const int sibling = index;
    const int old_parent = At(sibling).parent;
    // Allocate may move the array, so only indices are held across it.
    const int parent = Allocate();
    At(parent).parent = old_parent;
    At(parent).child1 = sibling;
    At(parent).child2 = leaf;
    At(sibling).parent = parent;
    At(leaf).parent = parent;
    Refit(parent);
    if (old_parent == NONE) {
        root_ = parent;
    } else if (At(old_parent).child1 == sibling) {
        At(old_parent).child1 = parent;
    } else {
        At(old_parent).child2 = parent;
    }
    for (int i = At(leaf).parent; i != NONE; i = At(i).parent) {
        // The climb goes on from the returned node, since after a rotation the old one sits a
        // level lower.
        i = Balance(i);
        Refit(i);
    }
}

void AabbTree::RemoveLeaf(int leaf) {
    if (leaf == root_) {
        root_ = NONE;
        return;
    }
    const int parent = At(leaf).parent;
    const int grand = At(parent).parent;
    const int sibling = At(parent).child1 == leaf ? At(parent).child2 : At(parent).child1;
    // Release overwrites the parent's links, so grandparent and sibling are read before it.
    Release(parent);
    if (grand == NONE) {
        root_ = sibling;
        At(sibling).parent = NONE;
        return;
    }
    if (At(grand).child1 == parent)
        At(grand).child1 = sibling;
    else
        At(grand).child2 = sibling;
    At(sibling).parent = grand;
    for (int i = grand; i != NONE; i = At(i).parent) {
        i = Balance(i);
        Refit(i);
    }
}

// Returns the node that now stands where `index` stood.
int AabbTree::Balance(int index) {
    const TreeNode& a = At(index);
    if (a.IsLeaf() || a.height < 2) return index;
    const int b = a.child1;
    const int c = a.child2;
    const int balance = At(c).height - At(b).height;
    if (balance > 1) return RotateUp(index, c, b);
    if (balance < -1) return RotateUp(index, b, c);
    return index;
}

// `up`, the taller child of `a`, takes a's place; a keeps `other` and the shorter of up's
// children, up keeps its taller child and gets a.
int AabbTree::RotateUp(int a, int up, int other) {
    const int f = At(up).child1;
    const int g = At(up).child2;
    const int parent = At(a).parent;
    At(up).parent = parent;
    if (parent == NONE) {
        root_ = up;
    } else if (At(parent).child1 == a) {
        At(parent).child1 = up;
    } else {
        At(parent).child2 = up;
    }
    // Example: `other` has height 1 and `up` 3, with children of 2 and 1. `a` gets two children of
    // height 1 and becomes 2, `up` becomes 3, and the subtree drops from 4 to 3.
    const bool f_taller = At(f).height > At(g).height;
    const int keep = f_taller ? f : g;
    const int give = f_taller ? g : f;
    At(up).child1 = a;
    At(up).child2 = keep;
    At(a).parent = up;
    At(a).child1 = other;
    At(a).child2 = give;
    At(give).parent = a;
    // `a` is now below `up`, so it must be refitted first.
    Refit(a);
    Refit(up);
    return up;
}

}  // namespace engine
