/*
 * Builds small node trees of coloured primitives, merges them with MergeStaticMeshes and checks
 * what is still drawn afterwards. Merged parts stay in the tree with their renderers disabled,
 * while new children named merged_0, merged_1 and so on carry the baked meshes. The checks compare
 * positions, colours and triangle winding of the baked vertices with the source parts, so the
 * sources' transforms and meshes must still be readable after the merge.
 */
#include <gtest/gtest.h>

#include "engine/render/StaticMerge.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Adds a box turned 90 degrees about Y, so a bake that ignores rotation puts vertices in the wrong
// place.
MeshRenderer* Part(Node* parent, const char* name, const ColorRGBA& color, const Vec3& pos, const Vec3& scale) {
    Node* n = parent->CreateChild(name);
    n->SetLocalTransform(pos, Quat(glm::radians(Vec3(0, 90, 0))), scale);
    return n->AddComponent<MeshRenderer>(PrimitiveType::BOX, color);
}

// Counts the enabled mesh renderers on the node and in its whole subtree. The cast makes sure that
// the Enabled() of Component is the one called.
int DrawnBelow(const Node* node) {
    int count = 0;
    for (const auto& c : node->Components())
        if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && static_cast<const Component*>(r)->Enabled()) ++count;
    for (int i = 0; i < node->ChildCount(); ++i) count += DrawnBelow(node->Child(i));
    return count;
}

}  // namespace

// Parts whose materials differ only in colour become one mesh in the root's space with the
// colours in its vertices; parts that move, collide or blend keep drawing themselves.
TEST(StaticMergeTest, BakesPlainPartsPerMaterialStateAndLeavesTheRest) {
    Scene scene;
    Node* root = scene.CreateNode("piece");
    // Away from the origin, root space and world space differ: vertices baked in world space would
    // end up 5 too far along x.
    root->SetPosition(Vec3(5, 0, 0));
    const ColorRGBA red(1, 0, 0, 1), white(1, 1, 1, 1);
    // A plain node between root and part: the bake has to add up both steps, which puts "a" at (1,
    // 2, 0) in the root's space.
    Node* joint = root->CreateChild("joint");
    joint->SetLocalPosition(Vec3(0, 2, 0));
    MeshRenderer* a = Part(joint, "a", red, Vec3(1, 0, 0), Vec3(1, 2, 3));
    Part(root, "b", red, Vec3(-1, 0, 0), Vec3(1));
    Part(root, "c", ColorRGBA(0, 0, 1, 1), Vec3(0, 0, 4), Vec3(1));
    MeshRenderer* unlit = Part(root, "lamp", white, Vec3(0, 3, 0), Vec3(1));
    // A different material state, so the lamp cannot share a mesh with the lit boxes and gets one
    // of its own.
    unlit->GetMaterial().b_lit = false;
    MeshRenderer* glass = Part(root, "glass", ColorRGBA(1, 1, 1, 0.5f), Vec3(0), Vec3(1));
    MeshRenderer* ground = Part(root, "ground", white, Vec3(0), Vec3(10, 1, 10));
    ground->GetNode()->AddComponent<BoxCollider>();
    Node* moving = root->CreateChild("moving");
    // The Animator sits on the parent, not on the arm, so the merge has to leave out the whole
    // subtree below it.
    moving->AddComponent<Animator>();
    MeshRenderer* arm = Part(moving, "arm", red, Vec3(0), Vec3(1));

    // Taken before the merge as the reference for the first baked vertex, which comes from the
    // same vertex of "a".
    const Vec3 corner_world = Vec3(a->GetNode()->WorldMatrix() * Vec4(a->GetMesh()->vertices[0].position, 1));
    // The result counts the parts baked (a, b, c and the lamp), not the two meshes made from them.
    EXPECT_EQ(engine::MergeStaticMeshes(root), 4);
    EXPECT_FALSE(static_cast<Component*>(a)->Enabled());
    EXPECT_TRUE(static_cast<Component*>(glass)->Enabled());
    EXPECT_TRUE(static_cast<Component*>(ground)->Enabled());
    EXPECT_TRUE(static_cast<Component*>(arm)->Enabled());
    EXPECT_EQ(DrawnBelow(root), 5);   // lit parts, the unlit lamp, glass, ground, arm

    Node* merged = root->Find("merged_0");
    ASSERT_NE(merged, nullptr);
    const auto* baked = merged->GetComponent<MeshRenderer>();
    // The shared material is white because each part's own colour now sits in its vertices.
    EXPECT_EQ(baked->GetMaterial().color, white);
    EXPECT_TRUE(baked->GetMaterial().b_lit);
    const std::size_t box = a->GetMesh()->vertices.size();
    const Mesh& m = *baked->GetMesh();
    ASSERT_EQ(m.vertices.size(), 3 * box);
    EXPECT_EQ(m.vertices[0].color, red);
    // Parts are appended in tree order, a, b, c, so with n vertices to a box the third part starts
    // at 2n.
    EXPECT_EQ(m.vertices[2 * box].color, ColorRGBA(0, 0, 1, 1));
    const Vec3 baked_world = Vec3(merged->WorldMatrix() * Vec4(m.vertices[0].position, 1));
    EXPECT_NEAR(glm::distance(baked_world, corner_world), 0.0f, 1e-4f);
    // Winding and normals stay outward: each triangle's face normal agrees with its normals.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto& p = m.vertices;
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise; for an outward face that is the side of the vertex normal.
        const Vec3 face = glm::cross(p[m.indices[i + 1]].position - p[m.indices[i]].position,
                                     p[m.indices[i + 2]].position - p[m.indices[i]].position);
        EXPECT_GT(glm::dot(face, p[m.indices[i]].normal), 0.0f);
    }
    const Node* lamp = root->Find("merged_1");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->GetComponent<MeshRenderer>()->GetMaterial().b_lit);
}

// Round parts have lighter versions for their size on screen: they stay apart, unbaked.
TEST(StaticMergeTest, RoundPartsStayApart) {
    Scene scene;
    Node* root = scene.CreateNode("piece");
    auto* ball = root->CreateChild("ball")->AddComponent<MeshRenderer>(PrimitiveType::SPHERE, ColorRGBA(0, 1, 0, 1));
    root->CreateChild("a")->AddComponent<MeshRenderer>(PrimitiveType::BOX, ColorRGBA(1, 1, 1, 1));
    root->CreateChild("b")->AddComponent<MeshRenderer>(PrimitiveType::BOX, ColorRGBA(1, 0, 1, 1));
    // Two boxes are baked into one mesh; with the ball still drawing itself, that leaves two
    // renderers enabled.
    EXPECT_EQ(engine::MergeStaticMeshes(root), 2);
    EXPECT_TRUE(static_cast<Component*>(ball)->Enabled());
    EXPECT_EQ(DrawnBelow(root), 2);
}
