/*
 * Checks the ray and child-node helpers of RoadSceneUtil on small scenes built by hand. The
 * fixture puts ground slabs and sphere targets on chosen layers, and the ray tests query them
 * straight away without running a frame. Ground counts only on layer 8, while the segment test
 * takes a bit mask of layers. The last test does run a frame, to separate what clearing children
 * does at once from what waits for the frame's end.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "stage/RoadSceneUtil.h"

using engine::Vec3;

namespace {

class RoadSceneUtilTest : public ::testing::Test {
protected:
    // A thin flat slab whose top face is at `height`, on `layer`.
    engine::Node* AddGround(float height, int layer) {
        engine::Node* n = scene.CreateNode("ground");
        n->SetLayer(layer);
        n->SetPosition(Vec3(0, height, 0));
        // The box is 0.1 high and centred 0.05 below the node, so its top face lies exactly at the
        // node's height. It reaches 50 units to each side, which leaves x = 500 well off the edge.
        n->AddComponent<engine::BoxCollider>(Vec3(0, -0.05f, 0), Vec3(100, 0.1f, 100));
        return n;
    }
    engine::SphereCollider* AddTarget(const Vec3& at, int layer = 9) {
        engine::Node* n = scene.CreateNode("target");
        n->SetLayer(layer);
        n->SetPosition(at);
        // With radius 1, a ray along z meets the surface one unit before the centre.
        return n->AddComponent<engine::SphereCollider>(Vec3(0.0f), 1.0f);
    }
    engine::Scene scene;
};

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST_F(RoadSceneUtilTest, GroundIsFoundWithinTenUnitsAboveOrBelow) {
    AddGround(0.0f, 8);
    struct Case {
        Vec3 pos;
        Vec3 expected;
    };
    // The ray runs from 10 above the point to 10 below it. From y = 12 it covers 22 down to 2 and
    // stops short of the ground at 0; from y = -11 it starts at -1, already underneath.
    const Case cases[] = {
        {{2, 3, -4}, {2, 0, -4}},    // above the ground
        {{2, -3, 7}, {2, 0, 7}},     // below it: the ray starts 10 units higher
        {{1, 12, 1}, {1, 12, 1}},    // too far above: unchanged
        {{1, -11, 1}, {1, -11, 1}},  // too far below: unchanged
        {{500, 1, 0}, {500, 1, 0}},  // off the ground's edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos.y);
        ExpectNear(RoadSceneUtil::CalcGroundPos(scene, c.pos), c.expected);
    }
}

TEST_F(RoadSceneUtilTest, GroundOnOtherLayersIsIgnored) {
    AddGround(1.0f, 9);
    AddGround(2.0f, 0);
    ExpectNear(RoadSceneUtil::CalcGroundPos(scene, Vec3(0, 3, 0)), Vec3(0, 3, 0));
    // The slabs at 1 and 2 still lie in the ray's path, so reaching -1 shows that they are passed
    // through and do not block it.
    AddGround(-1.0f, 8);
    ExpectNear(RoadSceneUtil::CalcGroundPos(scene, Vec3(0, 3, 0)), Vec3(0, -1, 0));
}

TEST_F(RoadSceneUtilTest, CheckHitColReportsTheNearestColliderOnTheSegment) {
    auto* near_target = AddTarget(Vec3(0, 0, 5));
    AddTarget(Vec3(0, 0, 8));
    AddTarget(Vec3(0, 0, 2), 8);   // not in the mask
    Vec3 hit_pos(9.0f);
    engine::Collider* collider = nullptr;
    // 512 is bit 9, the layer of the first two targets. The sphere on layer 8 would be met at z =
    // 1 if the mask were ignored; the nearest one that counts is centred at 5 and met at 4.
    ASSERT_TRUE(RoadSceneUtil::CheckHitCol(scene, Vec3(0, 0, 0), Vec3(0, 0, 10), 512, hit_pos, collider));
    ExpectNear(hit_pos, Vec3(0, 0, 4));
    EXPECT_EQ(collider, near_target);
}

TEST_F(RoadSceneUtilTest, CheckHitColMissesClearResults) {
    engine::Collider* target = AddTarget(Vec3(0, 0, 5));
    struct Case {
        Vec3 ps, pe;
        std::uint32_t mask;
    };
    // The target's near face is at z = 4, so a segment ending at 3.5 falls just short. 256 is bit
    // 8, which leaves out the target's layer.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 3.5f}, 512},   // the target lies beyond pe
        {{0, 0, 0}, {0, 0, 0}, 512},      // zero length: no direction
        {{0, 0, 0}, {0, 0, 10}, 256},     // other layers only
        {{0, 0, 0}, {0, 0, -10}, 512},    // pointing away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pe.z);
        Vec3 hit_pos(7.0f);
        engine::Collider* collider = target;   // stale values must be cleared
        EXPECT_FALSE(RoadSceneUtil::CheckHitCol(scene, c.ps, c.pe, c.mask, hit_pos, collider));
        ExpectNear(hit_pos, Vec3(0.0f));
        EXPECT_EQ(collider, nullptr);
    }
}

TEST_F(RoadSceneUtilTest, ClearChildAllEmptiesTheTargetAtOnce) {
    engine::Node* clones = scene.CreateNode("Clones");
    // Handles turn empty when their node dies, so they can be tested after the destruction, where
    // a raw pointer would dangle.
    engine::Handle<engine::Node> a(clones->CreateChild("a"));
    engine::Handle<engine::Node> b(clones->CreateChild("b"));
    a->CreateChild("grandchild");
    RoadSceneUtil::ClearChildAll(clones);
    EXPECT_EQ(clones->ChildCount(), 0);
    EXPECT_TRUE(a && b);   // alive until the end of the frame
    EXPECT_EQ(clones->Find("a"), nullptr);
    // The old "a" is still alive here, so a lookup by name must find the new child and not the one
    // waiting to die.
    engine::Handle<engine::Node> fresh(clones->CreateChild("a"));   // same step, same name
    EXPECT_EQ(clones->Find("a"), fresh.Get());
    // A frame with no steps still carries out the pending destruction.
    scene.Frame(0, 1 / 30.f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(clones->ChildCount(), 1);

    engine::Node* empty = scene.CreateNode("empty");
    RoadSceneUtil::ClearChildAll(empty);
    RoadSceneUtil::ClearChildAll(nullptr);
    EXPECT_EQ(empty->ChildCount(), 0);
}
