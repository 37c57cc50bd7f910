/*
 * Exercises a component that turns text events on a scene node into calls to C++ callbacks.
 * SendEvent picks an operation by name: CallEvent reaches the callback set on that one component,
 * CallCommand a hook shared by every instance, and CloseSelf switches the node off. Because the
 * shared hook outlives a single test, the fixture saves it before each test and puts it back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AnimCallbackEvent.h"
#include "engine/scene/Scene.h"

namespace {

class AnimCallbackEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_cmd = *AnimCallbackEvent::callback_cmd;
        node = scene.CreateNode("banner");
        node->CreateChild("part");
        relay = node->AddComponent<AnimCallbackEvent>();
    }
    // Without this, a later test could call a lambda whose captured locals are gone.
    void TearDown() override { *AnimCallbackEvent::callback_cmd = saved_cmd; }
    TextCallback saved_cmd;
    engine::Scene scene;
    engine::Node* node = nullptr;
    AnimCallbackEvent* relay = nullptr;
};

}  // namespace

TEST_F(AnimCallbackEventTest, EventsBeforeInstallationAreIgnored) {
    relay->CallEvent("end");
    EXPECT_TRUE(node->SendEvent("CallEvent", "end"));
    EXPECT_TRUE(node->ActiveSelf());
}

TEST_F(AnimCallbackEventTest, AnimationEventsReachTheLatestCallbackByName) {
    std::vector<std::string> first, second;
    relay->SetCallback([&](const std::string& s) { first.push_back(s); });
    relay->SetCallback([&](const std::string& s) { second.push_back(s); });
    EXPECT_TRUE(node->SendEvent("CallEvent", "eat_start"));
    relay->CallEvent("eat_end");
    // SetCallback replaces the earlier callback rather than adding to it, so the first list stays
    // empty.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<std::string>{"eat_start", "eat_end"}));
    EXPECT_FALSE(node->SendEvent("NoSuchOperation", "x"));
}

TEST_F(AnimCallbackEventTest, CommandsGoToTheOneClassWideHook) {
    std::vector<std::string> own, commands;
    relay->SetCallback([&](const std::string& s) { own.push_back(s); });
    auto* other = scene.CreateNode("other")->AddComponent<AnimCallbackEvent>();
    *AnimCallbackEvent::callback_cmd = [&](const std::string& s) { commands.push_back(s); };
    EXPECT_TRUE(node->SendEvent("CallCommand", "a"));
    other->CallCommand("b");
    EXPECT_EQ(commands, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(own.empty());
}

TEST_F(AnimCallbackEventTest, CloseSelfDeactivatesTheNodeAndStopsItsEvents) {
    int calls = 0;
    relay->SetCallback([&](const std::string&) { ++calls; });
    EXPECT_TRUE(node->SendEvent("CloseSelf", ""));
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_FALSE(node->Find("part")->ActiveInHierarchy());
    // The return value is left unchecked; what counts is that the callback does not run on an
    // inactive node.
    node->SendEvent("CallEvent", "end");
    EXPECT_EQ(calls, 0);
}

TEST_F(AnimCallbackEventTest, CloneStartsWithTheDefaultCallback) {
    int calls = 0;
    relay->SetCallback([&](const std::string&) { ++calls; });
    // The callback captures a local by reference, so a clone that inherited it would raise this
    // same counter.
    engine::Node* copy = node->Clone(nullptr);
    copy->GetComponent<AnimCallbackEvent>()->CallEvent("end");
    EXPECT_EQ(calls, 0);
}
