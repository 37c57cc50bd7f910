// The node's cached activity and world rotation against a walk up the tree, after every kind
// of change.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Scene.h"

using namespace engine;

namespace {

bool WalkedActive(const Node* n) {
    for (; n; n = n->Parent())
        if (!n->ActiveSelf() || n->IsDestroyPending()) return false;
    return true;
}

Quat WalkedRotation(const Node* n) { return n->Parent() ? WalkedRotation(n->Parent()) * n->LocalRotation() : n->LocalRotation(); }

Quat Yaw(float deg) { return glm::angleAxis(glm::radians(deg), Vec3(0, 1, 0)); }

// root / a / b / c, root / d, and a second root e.
struct Tree {
    Scene scene;
    Node* root = scene.CreateNode("root");
    Node* a = root->CreateChild("a");
    Node* b = a->CreateChild("b");
    Node* c = b->CreateChild("c");
    Node* d = root->CreateChild("d");
    Node* e = scene.CreateNode("e");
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
        for (Node* n : t.All()) (void)n->ActiveInHierarchy();
        c.change(t);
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
        t.b->SetLocalRotation(glm::angleAxis(0.3f, glm::normalize(Vec3(1, 1, 0))));
        t.c->SetLocalRotation(Yaw(30));
        t.d->SetLocalRotation(Yaw(-45));
        t.e->SetLocalRotation(Yaw(90));
        for (Node* n : t.All()) (void)n->Rotation(), (void)n->WorldMatrix();   // caches filled
        c.change(t);
        for (Node* n : t.All()) {
            const Quat got = n->Rotation(), want = WalkedRotation(n);
            EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-5f) << n->Name();
            const Vec3 forward = Vec3(n->WorldMatrix() * Vec4(0, 0, 1, 0));
            EXPECT_NEAR(glm::distance(glm::normalize(forward), want * Vec3(0, 0, 1)), 0.0f, 1e-4f) << n->Name();
        }
    }
}
