/*
 * Drives single spears through their flight one UpdateOne at a time and checks where they are,
 * when they stop and whom they ask on the way. SpearWorld supplies the scene: a throw is
 * StartThrow followed by switching the node on, and the flight counts as over once the node is off
 * again. Walls on the flight line answer through a ColliderCallback, and each command they get
 * lands in SpearWorld::calls, so the tests can read who was asked, how often and in which order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actors/Spear.h"
#include "core/ColliderCallback.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "startup/DebugParams.h"
#include "startup/GlobalObject.h"

using engine::Vec3;

namespace {

// A scene with helpers to make spears, layer-9 targets and the debug parameters.
struct SpearWorld {
    Spear* MakeSpear() {
        engine::Node* n = scene.CreateNode("Spear");
        n->SetActive(false);
        return n->AddComponent<Spear>();
    }
    static void Throw(Spear* spear, const Vec3& from, const Vec3& to) {
        spear->StartThrow(from, to);
        spear->GetNode()->SetActive(true);
    }
    DebugParams* AddDebugParams(float skip_speed) {
        engine::Node* n = scene.CreateNode("DebugParams");
        n->AddComponent<GlobalObject>();
        auto* params = n->AddComponent<DebugParams>();
        params->skip_speed = skip_speed;
        return params;
    }
    // A wall across the flight line, 0.2 thick in z and tall enough for any arc, on `layer`;
    // with `answer` it carries a relay that logs each command.
    engine::Node* AddTarget(const Vec3& at, const bool* answer, int layer = 9) {
        engine::Node* n = scene.CreateNode("target");
        n->SetLayer(layer);
        n->SetPosition(at);
        n->AddComponent<engine::BoxCollider>(Vec3(0.0f), Vec3(4, 10, 0.2f));
        if (answer) {
            // The relay keeps the pointer, not the value, so the bool behind `answer` has to
            // outlive the steps of the spear; it also captures this, so the world must stay where
            // it was built.
            n->AddComponent<ColliderCallback>()->SetCallback([this, answer, n](const std::string& cmd) {
                calls.push_back({n, cmd});
                return *answer;
            });
        }
        return n;
    }
    static bool Flying(const Spear* spear) { return spear->GetNode()->ActiveSelf(); }
    // Steps the spear until its flight ends (at most 100 steps); returns the steps taken.
    static int FlyOut(Spear* spear) {
        int steps = 0;
        // The cap keeps a spear that does not land from hanging the test. The longest throw flown
        // this way is 20 units, about 60 steps at the default speed.
        while (Flying(spear) && steps < 100) {
            spear->UpdateOne();
            ++steps;
        }
        return steps;
    }

    struct CALL {
        engine::Node* target;
        std::string cmd;
    };
    // Declared before the scene and so destroyed after it: the relays in the scene's nodes push
    // into this list.
    std::vector<CALL> calls;
    engine::Scene scene;
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(SpearTest, FliesAThirdOfAUnitPerStepTimesSkipSpeedOnAHalfSineArc) {
    struct Case {
        float skip_speed;   // <= 0: no debug parameters in the scene, the default 1 applies
        float per_step;
    };
    // At skip speed 8 a step is 2.67 units, so 11 steps give 29.3 and the twelfth, at 32, ends the
    // flight.
    const Case cases[] = {{0.0f, 1.0f / 3.0f}, {1.0f, 1.0f / 3.0f}, {8.0f, 8.0f / 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skip_speed);
        SpearWorld w;
        if (c.skip_speed > 0) w.AddDebugParams(c.skip_speed);
        Spear* spear = w.MakeSpear();
        SpearWorld::Throw(spear, Vec3(2, 1, 0), Vec3(2, 1, 30));   // length 30
        EXPECT_FLOAT_EQ(spear->move_t, 0.0f);
        ExpectNear(spear->GetNode()->Position(), Vec3(2, 1, 0));

        int steps = 0;
        while (SpearWorld::Flying(spear) && steps < 1000) {
            spear->UpdateOne();
            ++steps;
            ASSERT_NEAR(spear->move_t, c.per_step * steps, 1e-3f);
            // Ends exactly on the first step past the throw's length.
            ASSERT_EQ(SpearWorld::Flying(spear), spear->move_t <= 30.0f);
            // move_t runs on past the length while the position is held at the end: at move_t 32
            // of 30 the fraction is cut to 1, which puts the spear at z 30.
            const float t = std::min(spear->move_t / 30.0f, 1.0f);
            ExpectNear(spear->GetNode()->Position(), Vec3(2, 1 + 1.5f * std::sin(3.14159265f * t), 30 * t), 1e-3f);
        }
        // Ninety sums of 1/3 may land just under or over 30, so the flight may take 90 or 91
        // steps; the tolerance lets both pass.
        EXPECT_NEAR(steps, 30.0f / c.per_step, 1.01f);
        ExpectNear(spear->GetNode()->Position(), Vec3(2, 1, 30), 1e-3f);   // lies at the end point
    }
}

// The arc's height is a twentieth of the throw's length: 30 gives 1.5 here, and the 9-unit throw
// further down gives 0.45.
TEST(SpearTest, PeakOfALength30ThrowIs1Point5AboveTheLineAtItsMiddle) {
    SpearWorld w;
    Spear* spear = w.MakeSpear();
    SpearWorld::Throw(spear, Vec3(0, 0, 0), Vec3(0, 0, 30));
    for (int i = 0; i < 45; ++i) spear->UpdateOne();   // move_t 15
    ExpectNear(spear->GetNode()->Position(), Vec3(0, 1.5f, 15), 1e-3f);
}

TEST(SpearTest, FacesItsEndPointForTheWholeFlight) {
    SpearWorld w;
    Spear* spear = w.MakeSpear();
    SpearWorld::Throw(spear, Vec3(0, 0, 0), Vec3(10, 0, 0));
    for (int i = 0; i < 15; ++i) {
        ExpectNear(spear->GetNode()->Forward(), Vec3(1, 0, 0));
        spear->UpdateOne();
    }
}

// Moving takes two things, a node that is on and a move_t that a throw has set; each spear here
// has just one of them.
TEST(SpearTest, AnIdleSpearIsNotMoved) {
    SpearWorld w;
    Spear* never = w.MakeSpear();   // inactive, move_t -1
    never->GetNode()->SetPosition(Vec3(1, 2, 3));
    never->GetNode()->SetActive(true);   // active but never thrown
    Spear* ended = w.MakeSpear();
    ended->StartThrow(Vec3(0, 0, 0), Vec3(0, 0, 10));   // thrown but its node stays off
    for (int i = 0; i < 3; ++i) {
        never->UpdateOne();
        ended->UpdateOne();
    }
    EXPECT_FLOAT_EQ(never->move_t, -1.0f);
    ExpectNear(never->GetNode()->Position(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(ended->move_t, 0.0f);
    ExpectNear(ended->GetNode()->Position(), Vec3(0, 0, 0));
}

// A NaN position from dividing by the zero length would not slip through, since EXPECT_NEAR fails
// on NaN.
TEST(SpearTest, AZeroLengthThrowEndsOnItsFirstStepAtThatPoint) {
    SpearWorld w;
    Spear* spear = w.MakeSpear();
    SpearWorld::Throw(spear, Vec3(4, 1, 4), Vec3(4, 1, 4));
    spear->UpdateOne();
    EXPECT_FALSE(SpearWorld::Flying(spear));
    ExpectNear(spear->GetNode()->Position(), Vec3(4, 1, 4));
}

TEST(SpearTest, HitsOnTheSpearLayerEndTheFlightUnlessTheRelayRefuses) {
    struct Case {
        const char* name;
        bool b_relay;
        bool answer;
        int layer;
        bool b_stops;
    };
    const Case cases[] = {
        {"relay takes the hit", true, true, 9, true},
        {"relay refuses", true, false, 9, false},
        {"no relay", false, false, 9, true},
        {"other layer", true, true, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpearWorld w;
        // The wall spans z 4.9 to 5.1 and y -5 to 5; the 20-unit throw is about 0.7 high there,
        // well inside it.
        w.AddTarget(Vec3(0, 0, 5), c.b_relay ? &c.answer : nullptr, c.layer);
        Spear* spear = w.MakeSpear();
        SpearWorld::Throw(spear, Vec3(0, 0, 0), Vec3(0, 0, 20));
        const int steps = SpearWorld::FlyOut(spear);
        if (c.b_stops) {
            // Step 15 covers 4.67 .. 5.0 and enters the wall at 4.9.
            EXPECT_EQ(steps, 15);
        } else {
            ExpectNear(spear->GetNode()->Position(), Vec3(0, 0, 20), 1e-3f);
        }
        if (c.b_relay && c.layer == 9) {
            ASSERT_FALSE(w.calls.empty());
            EXPECT_EQ(w.calls.front().cmd, "pc attack");
            // A refused hit is asked again on the next step, which starts inside the wall.
            EXPECT_EQ(w.calls.size(), c.answer ? 1u : 2u);
        } else {
            EXPECT_TRUE(w.calls.empty());
        }
    }
}

TEST(SpearTest, ARefusedHitFliesOnThroughTheEnemyToTheNextCollider) {
    SpearWorld w;
    const bool refuse = false, take = true;
    engine::Node* first = w.AddTarget(Vec3(0, 0, 5), &refuse);
    engine::Node* second = w.AddTarget(Vec3(0, 0, 10), &take);
    Spear* spear = w.MakeSpear();
    SpearWorld::Throw(spear, Vec3(0, 0, 0), Vec3(0, 0, 20));
    const int steps = SpearWorld::FlyOut(spear);
    ASSERT_FALSE(w.calls.empty());
    EXPECT_EQ(w.calls.front().target, first);
    EXPECT_EQ(w.calls.back().target, second);
    EXPECT_EQ(steps, 30);   // 9.67 .. 10.0 enters the second wall at 9.9
    // A spear that hits stands where its step ended, at 10.0, not on the wall's face at 9.9.
    EXPECT_NEAR(spear->GetNode()->Position().z, 10.0f, 1e-3f);
}

TEST(SpearTest, OnlyTheFirstColliderOnAStepsSegmentIsAsked) {
    SpearWorld w;
    w.AddDebugParams(8.0f);   // 2.67 units a step: both walls lie on the second segment
    const bool refuse = false, take = true;
    engine::Node* first = w.AddTarget(Vec3(0, 0, 3.6f), &refuse);
    w.AddTarget(Vec3(0, 0, 4.9f), &take);
    Spear* spear = w.MakeSpear();
    SpearWorld::Throw(spear, Vec3(0, 0, 0), Vec3(0, 0, 20));
    spear->UpdateOne();   // 0 .. 2.67: meets nothing
    spear->UpdateOne();   // 2.67 .. 5.33: meets the refusing wall first
    // The second wall would have taken the hit and ended the flight, so a single call and a spear
    // still flying show it was not asked. The next step starts at 5.33, behind both walls.
    ASSERT_EQ(w.calls.size(), 1u);
    EXPECT_EQ(w.calls[0].target, first);
    EXPECT_TRUE(SpearWorld::Flying(spear));
}

TEST(SpearTest, ASecondThrowStartsAfreshFromItsNewStart) {
    SpearWorld w;
    Spear* spear = w.MakeSpear();
    SpearWorld::Throw(spear, Vec3(0, 0, 0), Vec3(0, 0, 1));
    for (int i = 0; i < 5; ++i) spear->UpdateOne();
    ASSERT_FALSE(SpearWorld::Flying(spear));
    EXPECT_GT(spear->move_t, 1.0f);   // kept after the flight

    SpearWorld::Throw(spear, Vec3(10, 0, 0), Vec3(10, 0, -9));
    EXPECT_FLOAT_EQ(spear->move_t, 0.0f);
    ExpectNear(spear->GetNode()->Position(), Vec3(10, 0, 0));
    ExpectNear(spear->GetNode()->Forward(), Vec3(0, 0, -1));
    spear->UpdateOne();
    EXPECT_TRUE(SpearWorld::Flying(spear));
    // One step of 1/3 on a length of 9 is 1/27 of the way, which gives the sine its argument; the
    // height is 0.45 * sin(pi / 27), about 0.05.
    ExpectNear(spear->GetNode()->Position(), Vec3(10, 0.45f * std::sin(3.14159265f / 27.0f), -1.0f / 3.0f), 1e-3f);
}

TEST(SpearTest, TheStepThatReachesTheEndStillDeliversItsHit) {
    SpearWorld w;
    const bool take = true;
    // The wall starts at 0.8. Two steps reach 0.67, short of it; the third takes move_t to 1.0,
    // past 0.9, and its last stretch from 0.67 to 0.9 crosses the face.
    w.AddTarget(Vec3(0, 0, 0.9f), &take);   // the throw ends inside the wall
    Spear* spear = w.MakeSpear();
    SpearWorld::Throw(spear, Vec3(0, 0, 0), Vec3(0, 0, 0.9f));
    spear->UpdateOne();
    spear->UpdateOne();
    EXPECT_TRUE(w.calls.empty());
    spear->UpdateOne();   // past the length, and across the wall
    EXPECT_FALSE(SpearWorld::Flying(spear));
    // The flight would end in this step even without a wall, so only the call count proves the hit
    // was delivered.
    EXPECT_EQ(w.calls.size(), 1u);
}
