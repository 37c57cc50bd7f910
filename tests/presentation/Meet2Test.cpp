#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "presentation/Meet2.h"

using namespace engine;
using STATE = Meet2::STATE;

namespace {

// A marker between a start node at the origin and an end node at (10, 0, 0), stepped one
// fixed step at a time.
class Meet2Test : public ::testing::Test {
protected:
    void SetUp() override {
        start = scene.CreateNode("start");
        end = scene.CreateNode("end");
        end->SetPosition(Vec3(10, 0, 0));
        marker_node = scene.CreateNode("marker");
        marker = marker_node->AddComponent<Meet2>();
        marker->InitParam(start, end);
    }
    // Runs steps until `total` fixed steps have run since launch.
    void StepTo(int total) {
        while (steps < total) scene.FixedStep(), ++steps;
    }
    void ExpectAt(const Vec3& p) const {
        const Vec3 at = marker_node->Position();
        EXPECT_NEAR(at.x, p.x, 1e-5f);
        EXPECT_NEAR(at.y, p.y, 1e-5f);
        EXPECT_NEAR(at.z, p.z, 1e-5f);
    }

    Scene scene;
    Node* start = nullptr;
    Node* end = nullptr;
    Node* marker_node = nullptr;
    Meet2* marker = nullptr;
    int steps = 0;
};

}  // namespace

TEST_F(Meet2Test, RisesThenFliesAndSwitchesOff) {
    EXPECT_EQ(marker->CurrentState(), STATE::ANIM_1);
    // Step n (from 1) runs counter n - 1 of ANIM_1; steps 32..62 run counters 0..30 of ANIM_2.
    const struct {
        int step;
        Vec3 pos;
        STATE state_after;
    } cases[] = {
        {1, {0, 0, 0}, STATE::ANIM_1},     // counter 0
        {16, {0, 1, 0}, STATE::ANIM_1},    // counter 15
        {31, {0, 2, 0}, STATE::ANIM_2},    // last step of the rise
        {32, {0, 2, 0}, STATE::ANIM_2},    // first step of the flight
        {47, {5, 1, 0}, STATE::ANIM_2},    // counter 15
        {62, {10, 0, 0}, STATE::END},      // arrived
    };
    for (const auto& c : cases) {
        StepTo(c.step);
        SCOPED_TRACE(c.step);
        ExpectAt(c.pos);
        EXPECT_EQ(marker->CurrentState(), c.state_after);
        EXPECT_EQ(marker_node->ActiveSelf(), c.state_after != STATE::END);
    }
    StepTo(70);   // inactive: no more steps
    ExpectAt({10, 0, 0});
    EXPECT_EQ(marker->CurrentState(), STATE::END);
}

TEST_F(Meet2Test, FollowsAStartNodeThatMoves) {
    StepTo(5);
    start->SetPosition(Vec3(0, 1, 0));
    StepTo(31);
    ExpectAt({0, 3, 0});
    StepTo(47);   // halfway from (0, 3, 0) to (10, 0, 0)
    ExpectAt({5, 1.5f, 0});
}

TEST_F(Meet2Test, StaysPutWhenItsNodesAreGone) {
    StepTo(16);
    start->Destroy();
    scene.EndFrame();
    StepTo(40);
    ExpectAt({0, 1, 0});
    EXPECT_EQ(marker->CurrentState(), STATE::ANIM_1);
}

TEST_F(Meet2Test, StaysPutWhenTheEndNodeGoesDuringTheFlight) {
    StepTo(47);
    end->Destroy();
    scene.EndFrame();
    StepTo(55);
    ExpectAt({5, 1, 0});
    StepTo(62);   // the flight still ends on time
    EXPECT_EQ(marker->CurrentState(), STATE::END);
    EXPECT_FALSE(marker_node->ActiveSelf());
}

TEST_F(Meet2Test, ACopyOfALaunchedMarkerIsNotLaunched) {
    StepTo(10);
    Node* copy = marker_node->Clone(nullptr);
    StepTo(20);
    EXPECT_EQ(copy->GetComponent<Meet2>()->CurrentState(), STATE::NONE);
    EXPECT_EQ(marker->CurrentCounter(), 20);   // the original is stepped once per step only
}
