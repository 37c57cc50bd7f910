/*
 * Checks the yes-or-no question put to a struck object: does it accept this command? The relay
 * passes the command to a replaceable predicate and returns its answer, and AskHit finds the relay
 * from the collider that was struck. A relay whose predicate was never set refuses, while a
 * collider without a relay accepts.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ColliderCallback.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"

namespace {

class ColliderCallbackTest : public ::testing::Test {
protected:
    engine::Scene scene;
};

}  // namespace

TEST_F(ColliderCallbackTest, FreshRelayRefusesEveryCommand) {
    auto* relay = scene.CreateNode("hit")->AddComponent<ColliderCallback>();
    EXPECT_FALSE(relay->Call("pc attack"));
    EXPECT_FALSE(relay->Call(""));
}

TEST_F(ColliderCallbackTest, LatestPredicateAnswers) {
    auto* relay = scene.CreateNode("hit")->AddComponent<ColliderCallback>();
    int first = 0;
    // The comma expression counts the call and then answers true, so a wrongly kept first
    // predicate would show in both the count and the answer to "other".
    relay->SetCallback([&](const std::string&) { return ++first, true; });
    std::string seen;
    relay->SetCallback([&](const std::string& cmd) {
        seen = cmd;
        return cmd == "pc attack";
    });
    EXPECT_TRUE(relay->Call("pc attack"));
    EXPECT_FALSE(relay->Call("other"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(seen, "other");
}

TEST_F(ColliderCallbackTest, AskHitFollowsTheHitProtocol) {
    auto* bare = scene.CreateNode("bare")->AddComponent<engine::SphereCollider>();
    EXPECT_TRUE(ColliderCallback::AskHit(bare, "pc attack"));   // no relay: the hit is taken

    engine::Node* guarded = scene.CreateNode("guarded");
    auto* collider = guarded->AddComponent<engine::BoxCollider>();
    auto* relay = guarded->AddComponent<ColliderCallback>();
    EXPECT_FALSE(ColliderCallback::AskHit(collider, "pc attack"));
    int hit_points = 1;
    // With one hit point, the first question lowers it to 0 and is accepted; the second finds 0
    // and is refused without going below zero.
    relay->SetCallback([&](const std::string&) { return hit_points > 0 ? (--hit_points, true) : false; });
    EXPECT_TRUE(ColliderCallback::AskHit(collider, "pc attack"));
    EXPECT_FALSE(ColliderCallback::AskHit(collider, "pc attack"));
    // A null collider is refused, unlike a collider that has no relay.
    EXPECT_FALSE(ColliderCallback::AskHit(nullptr, "pc attack"));
}

// The original accepts everything, so a refusal shows that the clone did not inherit the
// predicate. Each clone needs its own callback set before it can be hit.
TEST_F(ColliderCallbackTest, CloneStartsRefusing) {
    engine::Node* enemy = scene.CreateNode("enemy");
    enemy->AddComponent<ColliderCallback>()->SetCallback([](const std::string&) { return true; });
    engine::Node* copy = enemy->Clone(nullptr);
    EXPECT_FALSE(copy->GetComponent<ColliderCallback>()->Call("pc attack"));
}
