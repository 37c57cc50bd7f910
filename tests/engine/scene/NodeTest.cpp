// The node's cached activity and world rotation against a walk up the tree, after every kind
// of change.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// The reference answer, built from each node's own flags with no cached result. One ancestor that
// is switched off or awaiting destruction makes the whole branch below it inactive; passing the
// root ends the loop with true.
bool WalkedActive(const Node* n) {
    for (; n; n = n->Parent())
        if (!n->ActiveSelf() || n->IsDestroyPending()) return false;
    return true;
}

// Multiplies local rotations from the root down, parent on the left, so it depends on no cached
// world rotation. A root's local rotation is its world rotation.
Quat WalkedRotation(const Node* n) { return n->Parent() ? WalkedRotation(n->Parent()) * n->LocalRotation() : n->LocalRotation(); }

Quat Yaw(float deg) { return glm::angleAxis(glm::radians(deg), Vec3(0, 1, 0)); }

// root / a / b / c, root / d, and a second root e.
struct Tree {
    // Members are initialized in declaration order, so the scene must come before the nodes made
    // from it, and each parent before its children.
    Scene scene;
    Node* root = scene.CreateNode("root");
    Node* a = root->CreateChild("a");
    Node* b = a->CreateChild("b");
    Node* c = b->CreateChild("c");
    Node* d = root->CreateChild("d");
    Node* e = scene.CreateNode("e");
    // Lists the six original nodes only. Nodes that a change creates have to be reached another
    // way, through the scene's roots or a returned pointer.
    std::vector<Node*> All() const { return {root, a, b, c, d, e}; }
};

}  // namespace

TEST(NodeTest, ActiveInHierarchyMatchesAWalkAfterEveryChange) {
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
    };
    const Case cases[] = {
        {"parent switched off", [](Tree& t) { t.a->SetActive(false); }},
        {"switched off and on", [](Tree& t) { t.a->SetActive(false); t.a->SetActive(true); }},
        {"child off under an off parent, parent on", [](Tree& t) { t.a->SetActive(false); t.b->SetActive(false); t.a->SetActive(true); }},
        {"moved under an inactive node", [](Tree& t) { t.e->SetActive(false); t.b->SetParent(t.e); }},
        {"moved out from under an inactive node", [](Tree& t) { t.a->SetActive(false); t.b->SetParent(t.d); }},
        {"moved to the roots", [](Tree& t) { t.a->SetActive(false); t.b->SetParent(nullptr); }},
        {"children of an inactive node detached", [](Tree& t) { t.a->SetActive(false); t.a->DetachChildren(); }},
        {"scheduled for destruction", [](Tree& t) { t.a->Destroy(); }},
        {"created under an inactive node", [](Tree& t) { t.d->SetActive(false); t.d->CreateChild("f")->CreateChild("g"); }},
        {"cloned from an inactive subtree", [](Tree& t) { t.a->SetActive(false); t.a->Clone(t.e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        // Reads each node before the change so that cached answers exist. Without this a stale
        // cache could go unnoticed, because the first read would come after the change.
        for (Node* n : t.All()) (void)n->ActiveInHierarchy();
        c.change(t);
        // Recursion from the scene's roots also reaches nodes made by the change, such as f, g and
        // the clone, and nodes that have become roots.
        std::function<void(const Node*)> check = [&](const Node* n) {
            EXPECT_EQ(n->ActiveInHierarchy(), WalkedActive(n)) << n->Name();
            for (int k = 0; k < n->ChildCount(); ++k) check(n->Child(k));
        };
        for (int r = 0; r < t.scene.RootCount(); ++r) check(t.scene.Root(r));
    }
}

TEST(NodeTest, WorldRotationFollowsChangesAboveAfterItWasRead) {
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
    };
    const Case cases[] = {
        {"root turned", [](Tree& t) { t.root->SetLocalRotation(Yaw(40)); }},
        {"middle turned by its world rotation", [](Tree& t) { t.b->SetRotation(Yaw(-70)); }},
        {"whole transform set", [](Tree& t) { t.a->SetLocalTransform(Vec3(1), Yaw(15), Vec3(2)); }},
        {"looked somewhere", [](Tree& t) { t.a->LookAt(Vec3(5, 0, 1)); }},
        {"moved under another parent", [](Tree& t) { t.b->SetParent(t.e); }},
        {"moved keeping its world pose", [](Tree& t) { t.b->SetParent(t.d, true); }},
        {"detached to the roots", [](Tree& t) { t.a->DetachChildren(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        t.root->SetLocalRotation(Yaw(10));
        t.a->SetLocalRotation(Yaw(20));
        // b tilts about a slanted axis because turns about one shared axis can be multiplied in
        // either order. With yaws alone, a swapped parent and child would give the same result.
        t.b->SetLocalRotation(glm::angleAxis(0.3f, glm::normalize(Vec3(1, 1, 0))));
        t.c->SetLocalRotation(Yaw(30));
        t.d->SetLocalRotation(Yaw(-45));
        t.e->SetLocalRotation(Yaw(90));
        for (Node* n : t.All()) (void)n->Rotation(), (void)n->WorldMatrix();   // caches filled
        c.change(t);
        for (Node* n : t.All()) {
            const Quat got = n->Rotation(), want = WalkedRotation(n);
            // A quaternion and its negative are the same rotation, so the dot product may be 1 or
            // -1; its absolute value is near 1 when the two agree.
            EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-5f) << n->Name();
            // With w = 0 the matrix turns the direction without adding the translation.
            // Normalizing then removes the scale, which is uniform in these cases and so leaves
            // the direction alone.
            const Vec3 forward = Vec3(n->WorldMatrix() * Vec4(0, 0, 1, 0));
            EXPECT_NEAR(glm::distance(glm::normalize(forward), want * Vec3(0, 0, 1)), 0.0f, 1e-4f) << n->Name();
        }
    }
}

// Setting a world rotation lands on it, also after the parent turned or moved since the last one.
TEST(NodeTest, WorldRotationSetLandsAfterTheParentChanged) {
    Tree t;
    t.a->SetLocalRotation(Yaw(20));
    // These run one after another on the same tree, so each starts from the state the one before
    // it left, and b ends up under e.
    const std::function<void(Tree&)> changes[] = {
        [](Tree& tree) { tree.a->SetLocalRotation(Yaw(-65)); },
        [](Tree& tree) { tree.root->SetLocalRotation(Yaw(33)); },
        [](Tree& tree) { tree.a->SetLocalPosition(Vec3(4, 0, 1)); },
        [](Tree& tree) { tree.b->SetParent(tree.e); },
    };
    float yaw = 10.0f;
    for (const auto& change : changes) {
        // The first set works against the parent as it stands, then the change alters what lies
        // above b. The targets go 10, 35, 60, 85 and 110 degrees, so each second set asks for a
        // new rotation.
        t.b->SetRotation(Yaw(yaw));
        EXPECT_NEAR(std::abs(glm::dot(t.b->Rotation(), Yaw(yaw))), 1.0f, 1e-5f);
        change(t);
        yaw += 25.0f;
        t.b->SetRotation(Yaw(yaw));
        // Checked by the walk rather than by Rotation(): a local rotation worked out from an
        // outdated parent would miss the target here even if the cached world rotation looked
        // right.
        EXPECT_NEAR(std::abs(glm::dot(WalkedRotation(t.b), Yaw(yaw))), 1.0f, 1e-5f) << yaw;
    }
}

// The world matrix against a walk of local transforms up the tree, after changes that keep a
// node's rotation and scale (a move, a parent's move) and ones that change them.
TEST(NodeTest, WorldMatrixFollowsEveryLocalChangeAfterItWasRead) {
    const std::function<Mat4(const Node*)> walked = [&](const Node* n) {
        // Scale applies first, then rotation, then translation. The parent's matrix goes on the
        // left, so a child's offset is scaled and turned by what is above it.
        const Mat4 local = glm::translate(Mat4(1.0f), n->LocalPosition()) * glm::mat4_cast(n->LocalRotation()) *
                           glm::scale(Mat4(1.0f), n->LocalScale());
        return n->Parent() ? walked(n->Parent()) * local : local;
    };
    struct Case {
        const char* name;
        std::function<Node*(Tree&)> change;   // returns a node made by the change, if any
    };
    const Case cases[] = {
        {"moved", [](Tree& t) { t.b->SetLocalPosition(Vec3(3, 0, -1)); return nullptr; }},
        {"parent moved", [](Tree& t) { t.a->SetPosition(Vec3(-2, 1, 4)); return nullptr; }},
        {"scaled", [](Tree& t) { t.b->SetLocalScale(Vec3(2, 0.5f, 1)); return nullptr; }},
        {"turned then moved",
         [](Tree& t) {
             // The matrix is read between the turn and the move, so the move starts from a cache
             // that already holds the new rotation.
             t.c->SetLocalRotation(Yaw(75));
             (void)t.c->WorldMatrix();
             t.c->SetLocalPosition(Vec3(1, 2, 3));
             return nullptr;
         }},
        {"moved, then its parent turned before a read",
         [](Tree& t) {
             // Nothing is read between the two changes. The node's own move leaves its rotation
             // and scale alone but its parent's turn does not, and the next read has to show both.
             t.c->SetLocalPosition(Vec3(1, 2, 3));
             t.b->SetLocalRotation(Yaw(-40));
             return nullptr;
         }},
        {"moved, then its grandparent scaled",
         [](Tree& t) {
             t.c->SetLocalPosition(Vec3(0, 0, 5));
             t.b->SetLocalPosition(Vec3(2, 0, 0));
             // Stretching x by 3 above b's tilt skews the axes below, so they are no longer at
             // right angles. A matrix rebuilt from one rotation and one scale could not match the
             // walk.
             t.a->SetLocalScale(Vec3(3, 1, 1));
             return nullptr;
         }},
        {"moved, then moved to another parent",
         [](Tree& t) {
             t.c->SetLocalPosition(Vec3(1, 0, 1));
             t.c->SetParent(t.e);
             return nullptr;
         }},
        {"whole transform set", [](Tree& t) { t.b->SetLocalTransform(Vec3(1), Yaw(15), Vec3(2)); return nullptr; }},
        {"cloned elsewhere", [](Tree& t) { return t.b->Clone(t.e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        t.a->SetLocalTransform(Vec3(1, 0, 2), Yaw(20), Vec3(1.5f));
        t.b->SetLocalTransform(Vec3(0, 1, 0), glm::angleAxis(0.3f, glm::normalize(Vec3(1, 1, 0))), Vec3(1, 2, 1));
        t.c->SetLocalRotation(Yaw(30));
        t.e->SetLocalTransform(Vec3(-4, 0, 0), Yaw(90), Vec3(0.5f));
        for (Node* n : t.All()) (void)n->WorldMatrix();   // caches filled
        std::vector<Node*> nodes = t.All();
        // Only the clone case returns a node. It is a copy of b, whose single child c makes
        // Child(0) the copy of c, so both levels are checked.
        if (Node* made = c.change(t)) nodes.push_back(made), nodes.push_back(made->Child(0));
        for (Node* n : nodes) {
            const Mat4 got = n->WorldMatrix(), want = walked(n);
            for (int col = 0; col < 4; ++col)
                EXPECT_NEAR(glm::distance(got[col], want[col]), 0.0f, 1e-4f) << n->Name() << " column " << col;
        }
    }
}

namespace {
class Shape : public Cloneable<Shape> {};
class Round final : public Cloneable<Round, Shape> {};
class Relay final : public Cloneable<Relay> {};
class Other final : public Cloneable<Other> {};
}  // namespace

// Lookup by type: a base finds its derived types, a final type only itself, in component order.
TEST(NodeTest, GetComponentFindsByBaseAndByExactFinalType) {
    Scene scene;
    Node* n = scene.CreateNode("n");
    Round* round = n->AddComponent<Round>();
    Relay* relay = n->AddComponent<Relay>();
    // Both components match the base type, so this shows that the one added first is returned.
    EXPECT_EQ(n->GetComponent<Component>(), round);
    EXPECT_EQ(n->GetComponent<Shape>(), round);
    EXPECT_EQ(n->GetComponent<Round>(), round);
    EXPECT_EQ(n->GetComponent<Relay>(), relay);
    EXPECT_EQ(n->GetComponent<Other>(), nullptr);
    EXPECT_EQ(scene.CreateNode("empty")->GetComponent<Relay>(), nullptr);
}

// A transform set to the bits it holds tells no one (no moved colliders, no new world version);
// a different bit pattern of an equal value (-0 over +0) still counts as a move.
TEST(NodeTest, SettingTheSameTransformIsNoMoveButMinusZeroIs) {
    struct Counter : NodeMoveListener {
        int moves = 0;
        void OnNodeMoved(Node&) override { ++moves; }
    };
    Scene scene;
    Node* parent = scene.CreateNode("parent");
    Node* child = scene.CreateNode("child", parent);
    Counter told;
    child->SetMoveListener(&told);
    parent->SetLocalTransform(Vec3(1, 2, 3), Yaw(30), Vec3(2));
    child->SetLocalPosition(Vec3(0, 1, 0));
    (void)child->WorldMatrix();
    // The baseline is taken after the setup moves and a matrix read, so the checks below count
    // only what follows.
    const int moves = told.moves;
    const auto version = child->WorldVersion();

    // The parent is set again too, because a change there would reach the child's listener and
    // world version.
    parent->SetLocalTransform(Vec3(1, 2, 3), Yaw(30), Vec3(2));
    parent->SetLocalPosition(Vec3(1, 2, 3));
    parent->SetLocalRotation(Yaw(30));
    parent->SetLocalScale(Vec3(2));
    child->SetLocalPosition(Vec3(0, 1, 0));
    EXPECT_EQ(told.moves, moves);
    EXPECT_EQ(child->WorldVersion(), version);

    // -0.0f == 0.0f is true, so comparing by value would miss this change; comparing bits sees the
    // sign.
    child->SetLocalPosition(Vec3(-0.0f, 1, 0));
    EXPECT_EQ(told.moves, moves + 1);
    (void)child->WorldMatrix();
    parent->SetLocalScale(Vec3(2, 2, -0.0f));   // reaches the child through its parent
    EXPECT_EQ(told.moves, moves + 2);
}
