#include <gtest/gtest.h>

#include <type_traits>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

using engine::Handle;
using engine::Node;

// A handle keeps the constness of what it was made from.
static_assert(std::is_same_v<decltype(Handle(static_cast<const Node*>(nullptr)).Get()), const Node*>);
static_assert(std::is_same_v<decltype(Handle(static_cast<Node*>(nullptr)).Get()), Node*>);
static_assert(!std::is_constructible_v<Handle<Node>, const Node*>);

TEST(HandleTest, ReadsAsGoneOnceItsTargetIsDestroyedEvenWhenTheSlotIsReused) {
    engine::Scene scene;
    Node* node = scene.CreateNode("a");
    Handle<Node> handle(node);
    Handle<const Node> viewer(static_cast<const Node*>(node));
    EXPECT_EQ(handle.Get(), node);
    EXPECT_EQ(viewer.Get(), node);
    node->Destroy();
    scene.EndFrame();
    Node* reused = scene.CreateNode("b");   // likely the freed slot, with a new generation
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(viewer.Get(), nullptr);
    EXPECT_FALSE(handle.IsNull());   // set once, so "gone" rather than "never set"
    EXPECT_NE(Handle<Node>(reused), handle);
    EXPECT_TRUE(Handle<Node>().IsNull());
}
