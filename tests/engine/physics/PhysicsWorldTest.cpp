/*
 * Builds small scenes of box, sphere and capsule colliders, casts rays and segments through them,
 * and compares the collider, distance, point and normal with values worked out by hand. Most tests
 * change something between casts (a transform, a layer, an enabled flag, a shape field, a node's
 * life) and cast again at once, so they check that the world catches up without a frame in
 * between. The short Cast helper serves where the collider alone matters; a full RaycastHit is
 * read where geometry counts. The last test has no hand-made answers: it compares random segments
 * with a plain loop over the spheres, through rounds of moves, destruction and freeing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// One bit per layer, all 32 set, so a collider passes this mask whatever its layer from 0 to 31.
constexpr std::uint32_t ALL = 0xFFFFFFFFu;
// Absolute tolerance in world units for hand-computed distances, points and normals. Checks that
// need exact results use EXPECT_EQ or memcmp instead.
constexpr float EPS = 1e-4f;

// GoogleTest makes a new fixture object for each test, so a test starts with an empty scene and no
// colliders from another.
class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorld& World() { return scene.Subsystem<PhysicsWorld>(); }

    // The position is local: with a parent given, p is an offset from that parent and not a world
    // place.
    Node* At(const Vec3& p, int layer = 0, Node* parent = nullptr) {
        Node* n = scene.CreateNode("n", parent);
        n->SetLocalPosition(p);
        n->SetLayer(layer);
        return n;
    }
    Collider* Sphere(const Vec3& p, float r, int layer = 0) {
        return At(p, layer)->AddComponent<SphereCollider>(Vec3(0.0f), r);
    }
    // Collider met by a ray from `o` along `d`, or null.
    Collider* Cast(const Vec3& o, const Vec3& d, float max = 100.0f, std::uint32_t mask = ALL) {
        PhysicsWorld::RaycastHit hit;
        // A miss is turned into null here whatever the hit holds, so tests of how a miss resets
        // the hit must call Raycast or Linecast themselves.
        return World().Raycast(o, d, max, mask, hit) ? hit.collider : nullptr;
    }

    Scene scene;
};

void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, EPS);
    EXPECT_NEAR(actual.y, expected.y, EPS);
    EXPECT_NEAR(actual.z, expected.z, EPS);
}

// One row of the shape table. On a miss the distance and normal are placeholders, as the loop goes
// on to the next row before reading them.
struct ShapeCase {
    const char* name;
    std::function<void(Node*)> add;   // the shape, on a node at (0, 0, 10)
    Vec3 origin;
    Vec3 direction;
    bool b_hit;
    float distance;
    Vec3 normal;
};

// Declared ahead because the test that calls it stands before the definition, which reopens the
// unnamed namespace at the end.
void CheckManyColliders(int count, float max_radius);

}  // namespace

TEST_F(PhysicsWorldTest, EachShapeIsHitWithPointAndNormalAndMissedBesideIt) {
    // Box sizes are full extents: 2 units at z = 10 puts the front face at 10 - 1 = 9.
    auto box = [](Node* n) { n->AddComponent<BoxCollider>(Vec3(0.0f), Vec3(2.0f, 2.0f, 2.0f)); };
    auto sphere = [](Node* n) { n->AddComponent<SphereCollider>(Vec3(0.0f), 1.0f); };
    // Arguments are centre, radius, height and axis index (0 = x, 1 = y). The height includes the
    // caps, so 3 units put the tip 1.5 from the centre: a ray from y = 5 downward meets it after
    // 3.5.
    auto capsule_y = [](Node* n) { n->AddComponent<CapsuleCollider>(Vec3(0.0f), 0.5f, 3.0f, 1); };
    auto capsule_x = [](Node* n) { n->AddComponent<CapsuleCollider>(Vec3(0.0f), 0.5f, 3.0f, 0); };
    // The centre offset adds to the node's place: 10 + 2 = 12, less half of the 1-unit size, gives
    // a face at 11.5.
    auto offset_box = [](Node* n) { n->AddComponent<BoxCollider>(Vec3(0.0f, 0.0f, 2.0f), Vec3(1.0f)); };
    const Vec3 fwd(0, 0, 1), down(0, -1, 0);
    // The "beside" rows pass just outside the surface (1.1 against a half size of 1, 0.51 against
    // a radius of 0.5), so a test against a loose bounding box alone would fail them.
    const ShapeCase cases[] = {
        {"box front face", box, Vec3(0.5f, 0.5f, 0), fwd, true, 9.0f, Vec3(0, 0, -1)},
        {"box top face", box, Vec3(0.3f, 5, 10), down, true, 4.0f, Vec3(0, 1, 0)},
        {"box beside", box, Vec3(1.1f, 0, 0), fwd, false, 0, Vec3(0)},
        {"box behind the ray", box, Vec3(0, 0, 20), fwd, false, 0, Vec3(0)},
        {"box centre offset", offset_box, Vec3(0), fwd, true, 11.5f, Vec3(0, 0, -1)},
        {"sphere front", sphere, Vec3(0), fwd, true, 9.0f, Vec3(0, 0, -1)},
        {"sphere unnormalised direction", sphere, Vec3(0), Vec3(0, 0, 7), true, 9.0f, Vec3(0, 0, -1)},
        {"sphere beside", sphere, Vec3(1.01f, 0, 0), fwd, false, 0, Vec3(0)},
        {"sphere behind the ray", sphere, Vec3(0, 0, 12), fwd, false, 0, Vec3(0)},
        {"capsule side", capsule_y, Vec3(0, 0.9f, 0), fwd, true, 9.5f, Vec3(0, 0, -1)},
        {"capsule top cap", capsule_y, Vec3(0, 5, 10), down, true, 3.5f, Vec3(0, 1, 0)},
        {"capsule past its tip", capsule_y, Vec3(0, 1.6f, 0), fwd, false, 0, Vec3(0)},
        {"capsule beside", capsule_y, Vec3(0.51f, 0, 0), fwd, false, 0, Vec3(0)},
        {"capsule along x, side", capsule_x, Vec3(0.9f, 0, 0), fwd, true, 9.5f, Vec3(0, 0, -1)},
        {"capsule along x, end cap", capsule_x, Vec3(5, 0, 10), Vec3(-1, 0, 0), true, 3.5f, Vec3(1, 0, 0)},
        {"capsule along x, above", capsule_x, Vec3(0, 5, 10.6f), down, false, 0, Vec3(0)},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene per row keeps the shapes apart; they all sit at (0, 0, 10) and would hide one
        // another in a shared one.
        Scene local;
        Node* n = local.CreateNode("shape");
        n->SetLocalPosition(Vec3(0, 0, 10));
        c.add(n);
        PhysicsWorld::RaycastHit hit;
        ASSERT_EQ(local.Subsystem<PhysicsWorld>().Raycast(c.origin, c.direction, 100.0f, ALL, hit), c.b_hit);
        if (!c.b_hit) {
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        EXPECT_EQ(hit.collider, n->GetComponent<Collider>());
        EXPECT_NEAR(hit.distance, c.distance, EPS);
        // Distance is in world units whatever the direction's length: for direction (0, 0, 7) the
        // expected distance is still 9, so the direction is normalised before it is scaled.
        ExpectNear(hit.point, c.origin + glm::normalize(c.direction) * c.distance);
        ExpectNear(hit.normal, c.normal);
    }
}

// With no surface crossed on the way in, the expected hit is distance 0, the origin as the point,
// and the reversed ray direction as the normal.
TEST_F(PhysicsWorldTest, CastStartingInsideAShapeHitsAtTheOrigin) {
    Node* n = At(Vec3(0, 0, 10));
    n->AddComponent<BoxCollider>(Vec3(0.0f), Vec3(2.0f));
    At(Vec3(20, 0, 10))->AddComponent<SphereCollider>(Vec3(0.0f), 1.0f);
    At(Vec3(40, 0, 10))->AddComponent<CapsuleCollider>(Vec3(0.0f), 0.5f, 4.0f, 1);
    // The last point lies in the capsule's upper cap: height 4 and radius 0.5 put the cap's centre
    // at y = 1.5, and 1.8 is 0.3 from it. It tests the rounded end as well as the straight part.
    for (const Vec3& inside : {Vec3(0.5f, 0.5f, 10.5f), Vec3(20.2f, 0, 10), Vec3(40, 1.8f, 10)}) {
        PhysicsWorld::RaycastHit hit;
        ASSERT_TRUE(World().Raycast(inside, Vec3(1, 0, 0), 5.0f, ALL, hit));
        EXPECT_EQ(hit.distance, 0.0f);
        ExpectNear(hit.point, inside);
        ExpectNear(hit.normal, Vec3(-1, 0, 0));
    }
}

// The farthest sphere joins first and the nearest last, so taking the first collider found would
// give the wrong answer. The box spans z from 15 to 25, between the spheres' surfaces, and is the
// nearest for neither axial ray.
TEST_F(PhysicsWorldTest, NearestColliderWinsWhateverTheOrderTheyJoined) {
    Collider* far = Sphere(Vec3(0, 0, 30), 1.0f);
    Collider* big_behind = At(Vec3(0, 0, 20))->AddComponent<BoxCollider>(Vec3(0.0f), Vec3(10.0f));
    Collider* near = Sphere(Vec3(0, 0, 8), 0.5f);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), near);
    EXPECT_EQ(Cast(Vec3(0, 0, 40), Vec3(0, 0, -1)), far);
    EXPECT_EQ(Cast(Vec3(3, 0, 0), Vec3(0, 0, 1)), big_behind);   // beside the spheres
}

TEST_F(PhysicsWorldTest, LayerMaskSelectsLayers) {
    Collider* ground = Sphere(Vec3(0, 0, 5), 1.0f, 8);
    Collider* target = Sphere(Vec3(0, 0, 10), 1.0f, 9);
    // Layer 31 uses the top bit of the mask, which is why the shifts are done on an unsigned 1.
    Collider* top = Sphere(Vec3(0, 0, 15), 1.0f, 31);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1), 100, ALL), ground);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1), 100, 1u << 8), ground);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1), 100, 1u << 9), target);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1), 100, 1u << 31), top);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1), 100, 0), nullptr);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1), 100, 1u << 0), nullptr);
    // The layer is read from the node at cast time.
    target->GetNode()->SetLayer(8);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1), 100, 1u << 9), nullptr);
    // The ray starts at z = 7.5, past the ground sphere that ends at 6. Both spheres are on layer
    // 8 by now, and the target is the one ahead.
    EXPECT_EQ(Cast(Vec3(0, 0, 7.5f), Vec3(0, 0, 1), 100, 1u << 8), target);
}

TEST_F(PhysicsWorldTest, MaximumDistanceIsInclusiveAndAMissResetsTheHit) {
    Collider* s = Sphere(Vec3(0, 0, 10), 1.0f);   // surface at 9
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1), 8.99f), nullptr);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1), 9.0f), s);
    // An infinite limit is a valid request. From a million units away a float step is about 0.06,
    // so the collider is checked and not the distance.
    EXPECT_EQ(Cast(Vec3(0, 0, -1e6f), Vec3(0, 0, 1), INFINITY), s);
    PhysicsWorld::RaycastHit hit;
    // Filled with junk first, so the checks below prove that a miss clears the fields and does not
    // just leave them as they were.
    hit.point = hit.normal = Vec3(7);
    hit.distance = 7;
    hit.collider = s;
    EXPECT_FALSE(World().Raycast(Vec3(0), Vec3(0, 0, 1), 5.0f, ALL, hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.point, Vec3(0));
    EXPECT_EQ(hit.normal, Vec3(0));
    EXPECT_EQ(hit.distance, 0.0f);
    // Degenerate requests never hit.
    EXPECT_EQ(Cast(Vec3(0), Vec3(0)), nullptr);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1), -1.0f), nullptr);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1), std::nanf("")), nullptr);
    EXPECT_EQ(Cast(Vec3(std::nanf(""), 0, 0), Vec3(0, 0, 1)), nullptr);
}

// The sphere's surface spans z from 9 to 11. The first two segments point at it but stop half a
// unit short, at 8.5 and 11.5; the third crosses it from behind after 20 - 11 = 9 units.
TEST_F(PhysicsWorldTest, LinecastCoversOnlyTheSegment) {
    Collider* s = Sphere(Vec3(0, 0, 10), 1.0f);
    PhysicsWorld::RaycastHit hit;
    EXPECT_FALSE(World().Linecast(Vec3(0), Vec3(0, 0, 8.5f), ALL, hit));   // collider beyond the end
    EXPECT_FALSE(World().Linecast(Vec3(0, 0, 20), Vec3(0, 0, 11.5f), ALL, hit));
    ASSERT_TRUE(World().Linecast(Vec3(0, 0, 20), Vec3(0, 0, 5), ALL, hit));
    EXPECT_EQ(hit.collider, s);
    ExpectNear(hit.point, Vec3(0, 0, 11));
    EXPECT_NEAR(hit.distance, 9.0f, EPS);
    // A zero-length segment never hits, not even inside a collider, and resets the hit.
    EXPECT_FALSE(World().Linecast(Vec3(0, 0, 10), Vec3(0, 0, 10), ALL, hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.point, Vec3(0));
}

// A collider takes part while it is enabled and its node and the node's parents are active. The
// test switches each of these off and on again.
TEST_F(PhysicsWorldTest, InactiveNodesAndDisabledCollidersAreIgnored) {
    Node* parent = At(Vec3(0));
    Node* child = At(Vec3(0, 0, 10), 0, parent);
    Collider* c = child->AddComponent<SphereCollider>(Vec3(0.0f), 1.0f);
    ASSERT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), c);

    parent->SetActive(false);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), nullptr);
    parent->SetActive(true);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), c);

    c->SetEnabled(false);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), nullptr);
    child->SetLocalPosition(Vec3(0, 0, 20));   // moved while out of the world
    c->SetEnabled(true);
    PhysicsWorld::RaycastHit hit;
    ASSERT_TRUE(World().Raycast(Vec3(0), Vec3(0, 0, 1), 100, ALL, hit));
    // 20 - 1 = 19: the collider comes back at the place its node has now, not at the one it had
    // when it was disabled.
    EXPECT_NEAR(hit.distance, 19.0f, EPS);

    // A collider added to an inactive node joins once the node is activated.
    Node* hidden = At(Vec3(5, 0, 10));
    hidden->SetActive(false);
    Collider* late = hidden->AddComponent<SphereCollider>(Vec3(0.0f), 1.0f);
    EXPECT_EQ(Cast(Vec3(5, 0, 0), Vec3(0, 0, 1)), nullptr);
    hidden->SetActive(true);
    EXPECT_EQ(Cast(Vec3(5, 0, 0), Vec3(0, 0, 1)), late);
}

TEST_F(PhysicsWorldTest, MovedColliderIsFoundAtItsNewPlaceInTheNextCast) {
    Node* parent = At(Vec3(0));
    Node* child = At(Vec3(0, 0, 10), 0, parent);
    Collider* c = child->AddComponent<SphereCollider>(Vec3(0.0f), 1.0f);
    ASSERT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), c);

    // No frame runs between the move and the casts: the same step.
    child->SetLocalPosition(Vec3(50, 0, 10));
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), nullptr);
    EXPECT_EQ(Cast(Vec3(50, 0, 0), Vec3(0, 0, 1)), c);

    // A parent's move carries the collider, also after small moves inside the fat box.
    parent->SetLocalPosition(Vec3(-50, 0, 0));
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), c);
    for (int i = 1; i <= 10; ++i) {
        // Small steps of 0.05 carry the sphere from 10.05 to 10.5, and the distance must follow at
        // every step; a stale position would fail on the first.
        parent->SetLocalPosition(Vec3(-50, 0, 0.05f * static_cast<float>(i)));
        PhysicsWorld::RaycastHit hit;
        ASSERT_TRUE(World().Raycast(Vec3(0), Vec3(0, 0, 1), 100, ALL, hit));
        EXPECT_NEAR(hit.distance, 9.0f + 0.05f * static_cast<float>(i), EPS);
    }
    // Reparenting moves it too.
    Node* other = At(Vec3(0, 30, 0));
    // The child keeps its local position (50, 0, 10) under the new parent, so in the world it
    // jumps to (50, 30, 10).
    child->SetParent(other);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), nullptr);
    EXPECT_EQ(Cast(Vec3(50, 30, 0), Vec3(0, 0, 1)), c);

    // Scene frames between moves change nothing.
    other->SetLocalPosition(Vec3(0));
    scene.Frame(2, 1 / 30.0f);
    EXPECT_EQ(Cast(Vec3(50, 0, 0), Vec3(0, 0, 1)), c);
}

// Scale and rotation come from the whole chain of parents. The expected values below follow from
// half extents after scaling.
TEST_F(PhysicsWorldTest, RotatedAndScaledCollidersFollowTheirNode) {
    // A 1-unit box stretched to 4 x 1 x 1 by its parent's scale.
    Node* parent = At(Vec3(0, 0, 10));
    parent->SetLocalScale(Vec3(4, 1, 1));
    Node* box_node = At(Vec3(0), 0, parent);
    Collider* box = box_node->AddComponent<BoxCollider>(Vec3(0.0f), Vec3(1.0f));
    // The scaled half length is 2, so x = 1.9 is inside the box's width and 2.1 outside.
    EXPECT_EQ(Cast(Vec3(1.9f, 0, 0), Vec3(0, 0, 1)), box);
    EXPECT_EQ(Cast(Vec3(2.1f, 0, 0), Vec3(0, 0, 1)), nullptr);

    // Turned a quarter about y, the long axis runs along z.
    parent->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    PhysicsWorld::RaycastHit hit;
    ASSERT_TRUE(World().Raycast(Vec3(0), Vec3(0, 0, 1), 100, ALL, hit));
    // The half length of 2 now lies along z, which brings the near face to 10 - 2 = 8; across x
    // just 0.5 is left, so the ray at 0.6 misses.
    EXPECT_NEAR(hit.distance, 8.0f, EPS);
    ExpectNear(hit.normal, Vec3(0, 0, -1));
    EXPECT_EQ(Cast(Vec3(0.6f, 0, 0), Vec3(0, 0, 1)), nullptr);

    // Turned 45 degrees, a 2-unit cube shows an edge; a ray right of it meets a slanted face.
    parent->SetLocalScale(Vec3(1));
    parent->SetLocalRotation(glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0)));
    box_node->SetLocalScale(Vec3(2));
    ASSERT_TRUE(World().Raycast(Vec3(0.5f, 0, 0), Vec3(0, 0, 1), 100, ALL, hit));
    // The nearest edge is half the cube's diagonal away from its centre, at 10 - 1.414 = 8.586.
    // The face falls back one unit in z for one in x, so at x = 0.5 the hit is at 9.086.
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f) + 0.5f, EPS);
    const float s = std::sqrt(0.5f);
    ExpectNear(hit.normal, Vec3(s, 0, -s));

    // Spheres and capsules grow with the largest scale axis.
    Node* sphere_node = At(Vec3(20, 0, 10));
    Collider* sphere = sphere_node->AddComponent<SphereCollider>(Vec3(0.0f), 0.5f);
    EXPECT_EQ(Cast(Vec3(21, 0, 0), Vec3(0, 0, 1)), nullptr);
    // Only y is stretched, yet the radius becomes 0.5 * 3 = 1.5 in every direction, so a ray one
    // unit to the side in x now hits.
    sphere_node->SetLocalScale(Vec3(1, 3, 1));
    EXPECT_EQ(Cast(Vec3(21, 0, 0), Vec3(0, 0, 1)), sphere);

    Node* capsule_node = At(Vec3(40, 0, 10));
    Collider* capsule = capsule_node->AddComponent<CapsuleCollider>(Vec3(0.0f), 0.5f, 2.0f, 1);
    // Radius 1 and height 4 after scaling. Once turned onto x the tips are at 38 and 42, so x =
    // 41.9 hits, while y = 1.1 is past the radius.
    capsule_node->SetLocalScale(Vec3(2));
    capsule_node->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));   // y axis -> -x
    EXPECT_EQ(Cast(Vec3(41.9f, 0, 0), Vec3(0, 0, 1)), capsule);
    EXPECT_EQ(Cast(Vec3(40, 1.1f, 0), Vec3(0, 0, 1)), nullptr);
}

// A capsule keeps its radius and axis while its node only moves; a turn, a scale or a changed
// field after it was cast against is still followed.
TEST_F(PhysicsWorldTest, CapsuleFollowsTurnsScalesAndFieldsAfterItWasCast) {
    Node* n = At(Vec3(0, 0, 10));
    auto* capsule = n->AddComponent<CapsuleCollider>(Vec3(0.0f), 0.5f, 4.0f, 1);   // upright, tips at y = +-2
    EXPECT_EQ(Cast(Vec3(0, 1.8f, 0), Vec3(0, 0, 1)), capsule);
    EXPECT_EQ(Cast(Vec3(1.8f, 0, 0), Vec3(0, 0, 1)), nullptr);
    // A pure move right after a cast, with no turn or scale, so the capsule must shift while its
    // axis and radius stay the same.
    n->SetLocalPosition(Vec3(1, 0, 10));
    EXPECT_EQ(Cast(Vec3(1, 1.8f, 0), Vec3(0, 0, 1)), capsule);
    n->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));   // lying along x
    EXPECT_EQ(Cast(Vec3(1, 1.8f, 0), Vec3(0, 0, 1)), nullptr);
    EXPECT_EQ(Cast(Vec3(2.8f, 0, 0), Vec3(0, 0, 1)), capsule);
    // The tips move to 1 - 4 = -3 and 1 + 4 = 5 and the radius to 1, so both the ray at y = 0.9
    // and the one at x = 4.8 hit.
    n->SetLocalScale(Vec3(2));
    EXPECT_EQ(Cast(Vec3(1, 0.9f, 0), Vec3(0, 0, 1)), capsule);
    EXPECT_EQ(Cast(Vec3(4.8f, 0, 0), Vec3(0, 0, 1)), capsule);
    // The node's scale of 2 still applies: 0.25 becomes a world radius of 0.5, which leaves y =
    // 0.9 outside.
    capsule->radius = 0.25f;
    capsule->ShapeChanged();
    EXPECT_EQ(Cast(Vec3(1, 0.9f, 0), Vec3(0, 0, 1)), nullptr);
    // A height of 2 scales to 4, so the tip draws back from x = 5 to x = 3: 4.8 misses and 2.8
    // still hits.
    capsule->height = 2.0f;
    capsule->ShapeChanged();
    EXPECT_EQ(Cast(Vec3(4.8f, 0, 0), Vec3(0, 0, 1)), nullptr);
    EXPECT_EQ(Cast(Vec3(2.8f, 0, 0), Vec3(0, 0, 1)), capsule);
}

// The cast without a normal finds the same point, distance and collider, bit for bit, and so
// does it along a ray prepared once.
TEST_F(PhysicsWorldTest, RaycastPointMatchesRaycastWithoutTheNormal) {
    At(Vec3(0, -0.5f, 10), 8)->AddComponent<BoxCollider>(Vec3(0.0f), Vec3(6, 1, 6));
    Node* turned = At(Vec3(10, 0, 10));
    turned->SetLocalRotation(glm::angleAxis(glm::radians(30.0f), Vec3(1, 1, 0)));
    turned->AddComponent<BoxCollider>(Vec3(0.0f), Vec3(2, 1, 3));
    Sphere(Vec3(20, 0, 10), 1.0f);
    At(Vec3(30, 0, 10))->AddComponent<CapsuleCollider>(Vec3(0.0f), 0.5f, 3.0f, 0);
    // The rays meet the four colliders from outside, then two start exactly on the ground box's
    // top face at y = 0, and the last passes above everything, so a miss is compared as well.
    const struct {
        Vec3 origin, direction;
    } rays[] = {{{1, 10, 11}, {0, -1, 0}},   {{10.3f, 0.2f, 0}, {0, 0, 1}}, {{20.4f, 5, 10}, {0, -1, 0}},
                {{29, 0.3f, 0}, {0, 0, 1}}, {{0, 0, 10}, {1, 0, 0}},       {{0.5f, 0, 10}, {0, -1, 0}},
                {{5, 5, 5}, {1, 0, 0}}};
    for (const auto& ray : rays) {
        PhysicsWorld::RaycastHit full, point;
        const bool b_full = World().Raycast(ray.origin, ray.direction, 100, ALL, full);
        EXPECT_EQ(World().RaycastPoint(ray.origin, ray.direction, 100, ALL, point), b_full);
        EXPECT_EQ(point.collider, full.collider);
        // Bits are compared, not values: == would take 0.0 and -0.0 as equal and let the two forms
        // drift apart unseen.
        EXPECT_EQ(std::memcmp(&point.point, &full.point, sizeof(Vec3)), 0);
        EXPECT_EQ(std::memcmp(&point.distance, &full.distance, sizeof(float)), 0);
        // RaycastPoint leaves the normal at zero even on a hit, so callers that need one must use
        // Raycast.
        EXPECT_EQ(point.normal, Vec3(0.0f));
        PhysicsWorld::RaycastHit prepared;
        EXPECT_EQ(World().RaycastPoint(CastRay(ray.origin, ray.direction), 100, ALL, prepared), b_full);
        EXPECT_EQ(prepared.collider, full.collider);
        EXPECT_EQ(std::memcmp(&prepared.point, &full.point, sizeof(Vec3)), 0);
        EXPECT_EQ(std::memcmp(&prepared.distance, &full.distance, sizeof(float)), 0);
    }
    // Refused as the other form refuses: a negative or NaN distance, an origin not finite.
    PhysicsWorld::RaycastHit refused;
    const Vec3 down(0, -1, 0);
    EXPECT_FALSE(World().RaycastPoint(CastRay(Vec3(1, 10, 11), down), -1, ALL, refused));
    EXPECT_FALSE(World().RaycastPoint(CastRay(Vec3(1, 10, 11), down), std::nanf(""), ALL, refused));
    EXPECT_FALSE(World().RaycastPoint(CastRay(Vec3(1, INFINITY, 11), down), 100, ALL, refused));
    EXPECT_EQ(refused.collider, nullptr);
}

// The road covers z from 0 to 1000 with its top at y = 0, thousands of times the enemy's volume.
// Neither may hide the other: the enemy's top at y = 1.5 comes first from above, and the mask
// picks the road beneath it.
TEST_F(PhysicsWorldTest, HugeGroundAndSmallCollidersShareTheRoad) {
    Node* ground = At(Vec3(0, -0.5f, 500), 8);
    Collider* road = ground->AddComponent<BoxCollider>(Vec3(0.0f), Vec3(12, 1, 1000));
    Collider* enemy = Sphere(Vec3(2, 1, 300), 0.5f, 9);
    PhysicsWorld::RaycastHit hit;
    ASSERT_TRUE(World().Raycast(Vec3(-3, 10, 700), Vec3(0, -1, 0), 20, 1u << 8, hit));
    EXPECT_EQ(hit.collider, road);
    ExpectNear(hit.point, Vec3(-3, 0, 700));
    ExpectNear(hit.normal, Vec3(0, 1, 0));
    EXPECT_EQ(Cast(Vec3(2, 10, 300), Vec3(0, -1, 0), 20), enemy);
    EXPECT_EQ(Cast(Vec3(2, 10, 300), Vec3(0, -1, 0), 20, 1u << 8), road);
    // The road now covers z from 1500 to 2500, so the old place at 700 must be empty and 2000
    // filled.
    ground->SetLocalPosition(Vec3(0, -0.5f, 2000));   // the whole road moves away
    EXPECT_EQ(Cast(Vec3(-3, 10, 700), Vec3(0, -1, 0), 20), nullptr);
    EXPECT_EQ(Cast(Vec3(-3, 10, 2000), Vec3(0, -1, 0), 20), road);
    road->SetEnabled(false);
    EXPECT_EQ(Cast(Vec3(-3, 10, 2000), Vec3(0, -1, 0), 20), nullptr);
    EXPECT_EQ(Cast(Vec3(2, 10, 300), Vec3(0, -1, 0), 20), enemy);
}

TEST_F(PhysicsWorldTest, ShapeFieldsSetAfterAddingCountAndLaterChangesAreAnnounced) {
    Node* n = At(Vec3(0, 0, 10));
    // Added with the default shape and already part of the world when the radius is set. No
    // ShapeChanged is needed here because no cast has been made yet: 10 - 3 = 7.
    auto* s = n->AddComponent<SphereCollider>();
    s->radius = 3.0f;   // set after joining, before any cast
    PhysicsWorld::RaycastHit hit;
    ASSERT_TRUE(World().Raycast(Vec3(0), Vec3(0, 0, 1), 100, ALL, hit));
    EXPECT_NEAR(hit.distance, 7.0f, EPS);
    s->radius = 1.0f;
    // After a cast the world may hold data taken from the old fields, so a direct field change has
    // to be announced.
    s->ShapeChanged();
    ASSERT_TRUE(World().Raycast(Vec3(0), Vec3(0, 0, 1), 100, ALL, hit));
    EXPECT_NEAR(hit.distance, 9.0f, EPS);
}

TEST_F(PhysicsWorldTest, DestroyedColliderIsNoLongerFoundAndItsCloneStays) {
    Node* original = At(Vec3(0, 0, 10));
    original->AddComponent<SphereCollider>(Vec3(0.0f), 1.0f);
    // The clone must have a collider of its own, registered in the world by itself, or destroying
    // the original would take it along.
    Node* copy = original->Clone(nullptr);
    copy->SetLocalPosition(Vec3(0, 0, 20));
    Collider* copy_collider = copy->GetComponent<Collider>();
    ASSERT_NE(copy_collider, original->GetComponent<Collider>());

    // Destroying happens in two steps: the collider leaves the casts at once, while the memory is
    // freed by the scene's frame. The casts before and after Frame check both states.
    original->Destroy();
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), copy_collider);   // gone at once from casts
    scene.Frame(1, 1 / 30.0f);                                 // freed at the end of the frame
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), copy_collider);
    copy->Destroy();
    scene.Frame(1, 1 / 30.0f);
    EXPECT_EQ(Cast(Vec3(0), Vec3(0, 0, 1)), nullptr);
}

// Two colliders share one node's transform. Disabling one must not cut the other off from the
// node's moves, so each is tried in turn as the one left enabled.
TEST_F(PhysicsWorldTest, SeveralCollidersOnOneNodeFollowItAndLeaveIndependently) {
    Node* n = At(Vec3(0, 0, 10));
    auto* a = n->AddComponent<SphereCollider>(Vec3(0.0f), 1.0f);
    auto* b = n->AddComponent<BoxCollider>(Vec3(0, 0, 5), Vec3(1.0f));
    a->SetEnabled(false);
    n->SetLocalPosition(Vec3(0, 0, 0));   // b must still follow
    // The box's offset puts its front face at z = 4.5. The disabled sphere around the origin would
    // be met first, and is once it is enabled again, at its moved place.
    EXPECT_EQ(Cast(Vec3(0, 0, -10), Vec3(0, 0, 1)), b);
    a->SetEnabled(true);
    EXPECT_EQ(Cast(Vec3(0, 0, -10), Vec3(0, 0, 1)), a);
    b->SetEnabled(false);
    n->SetLocalPosition(Vec3(0, 0, 30));   // a must still follow
    PhysicsWorld::RaycastHit hit;
    ASSERT_TRUE(World().Raycast(Vec3(0), Vec3(0, 0, 1), 100, ALL, hit));
    EXPECT_EQ(hit.collider, a);
    EXPECT_NEAR(hit.distance, 29.0f, EPS);
}

// Many spheres on a long road, cast against a brute-force answer, before and after moves and
// removals that reshape the broadphase.
TEST_F(PhysicsWorldTest, ManyCollidersMatchBruteForceAfterMovesAndRemovals) {
    struct Case {
        int count;
        float max_radius;   // beyond a few units the spheres sit on the coarser levels
    };
    for (const Case c : {Case{1, 1.5f}, Case{10, 1.5f}, Case{300, 1.5f}, Case{3000, 1.5f}, Case{300, 40.0f},
                         Case{100, 400.0f}}) {
        SCOPED_TRACE(testing::Message() << c.count << " colliders up to radius " << c.max_radius);
        CheckManyColliders(c.count, c.max_radius);
    }
}

namespace {
// Scatters spheres along a road and checks the world's answers against an exhaustive search, in
// four rounds: as built, after moves, with nodes destroyed but not freed, and after freeing.
void CheckManyColliders(int count, float max_radius) {
    // A fixed seed per count makes a failure repeatable with the same standard library. The rounds
    // share this generator, so each draws new segments.
    std::mt19937 rng(1234u + static_cast<unsigned>(count));
    std::uniform_real_distribution<float> x(-6, 6), y(0, 3), z(0, 1000), r(0.2f, max_radius), unit(0, 1);
    Scene scene;
    PhysicsWorld& world = scene.Subsystem<PhysicsWorld>();
    std::vector<SphereCollider*> spheres;
    for (int i = 0; i < count; ++i) {
        Node* n = scene.CreateNode("s");
        n->SetLocalPosition(Vec3(x(rng), y(rng), z(rng)));
        // Alternating layers let the masks below select either half of the spheres.
        n->SetLayer(i % 2 ? 9 : 8);
        spheres.push_back(n->AddComponent<SphereCollider>(Vec3(0.0f), r(rng)));
    }
    auto check = [&](int round) {
        for (int k = 0; k < 200; ++k) {
            const Vec3 from(x(rng), y(rng) + 5, z(rng));
            const Vec3 to = from + Vec3(x(rng), -10 * unit(rng), 100 * (unit(rng) - 0.5f));
            const std::uint32_t mask = k % 3 == 0 ? ALL : (k % 3 == 1 ? 1u << 8 : 1u << 9);
            const Vec3 d = glm::normalize(to - from);
            const float length = glm::length(to - from);
            float best = length;
            SphereCollider* expected = nullptr;
            for (SphereCollider* s : spheres) {
                // Round 2 relies on this check: the list still holds spheres whose nodes are
                // destroyed but not yet freed, and the search must skip them as the world does.
                if (!s->IsActiveAndEnabled() || !((mask >> s->Layer()) & 1u)) continue;
                // The node's position can stand for the sphere's centre, and the raw radius for
                // its size, because these spheres have no centre offset, scale or parent.
                const Vec3 oc = from - s->GetNode()->Position();
                const float b = glm::dot(oc, d);
                // With d of unit length the ray meets the sphere at -b - sqrt(disc) and -b +
                // sqrt(disc). For a sphere of radius 1 lying 10 ahead, b = -10 and disc = 100 - 99
                // = 1, which gives 9 and 11.
                const float disc = b * b - (glm::dot(oc, oc) - s->radius * s->radius);
                if (disc < 0) continue;
                // Clamped to 0 for a segment that starts inside a sphere, matching the world's
                // rule of a hit at the origin.
                const float t = std::max(0.0f, -b - std::sqrt(disc));
                // A far crossing below zero means the sphere lies wholly behind the start. As best
                // begins at the segment's length, a hit exactly at the end counts.
                if (-b + std::sqrt(disc) >= 0 && t <= best) {
                    best = t;
                    expected = s;
                }
            }
            PhysicsWorld::RaycastHit hit;
            // The return value isn't needed, since a miss leaves hit.collider null and that is
            // compared with expected.
            world.Linecast(from, to, mask, hit);
            SCOPED_TRACE(testing::Message() << "round " << round << " cast " << k);
            if (expected && hit.collider != expected) {
                // Two spheres met at the same distance (within float noise) may swap.
                ASSERT_NE(hit.collider, nullptr);
                EXPECT_NEAR(hit.distance, best, 1e-3f);
            } else {
                // Also covers the case of no expected sphere, where a hit on anything is a
                // failure.
                EXPECT_EQ(hit.collider, expected);
            }
        }
    };
    check(0);
    for (std::size_t i = 0; i < spheres.size(); i += 2) {
        Node* n = spheres[i]->GetNode();
        // Shifts every second sphere by up to 15 units either way along z and leaves the rest, so
        // moved and unmoved ones are searched together.
        n->SetLocalPosition(n->LocalPosition() + Vec3(0, 0, 30 * (unit(rng) - 0.5f)));
    }
    check(1);
    for (std::size_t i = 0; i < spheres.size(); i += 3) spheres[i]->GetNode()->Destroy();
    check(2);
    // Must come before the frame: the test reads each sphere's node, and the destroyed ones are
    // freed by Frame. Afterwards the list holds live pointers for the last round.
    std::erase_if(spheres, [](SphereCollider* s) { return s->GetNode()->IsDestroyPending(); });
    scene.Frame(1, 1 / 30.0f);   // frees them
    check(3);
}
}  // namespace
