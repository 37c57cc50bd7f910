#include <gtest/gtest.h>

#include <cstdint>

#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiComponentKind.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiText.h"

using namespace engine;

namespace {

class Plain : public Cloneable<Plain> {};

}  // namespace

TEST(UiComponentKindTest, EachUiTypeIsKnownAndTheFirstOfAKindIsFound) {
    Scene scene;
    Node* node = scene.CreateNode("n");
    node->AddComponent<Plain>();
    auto* layout = node->AddComponent<RectLayout>();
    auto* image = node->AddComponent<UiImage>();
    node->AddComponent<UiImage>();   // a second one of the kind is not the one found
    auto* text = node->AddComponent<UiText>();
    auto* button = node->AddComponent<UiButton>();
    auto* canvas = node->AddComponent<UiCanvas>();
    auto* mask = node->AddComponent<UiRectMask>();

    EXPECT_EQ(UiKindOf(*node->Components()[0]), UiKind::OTHER);
    EXPECT_EQ(FindUiComponent<RectLayout>(*node), layout);
    EXPECT_EQ(FindUiComponent<UiImage>(*node), image);
    EXPECT_EQ(FindUiComponent<UiText>(*node), text);
    EXPECT_EQ(FindUiComponent<UiButton>(*node), button);
    EXPECT_EQ(FindUiComponent<UiCanvas>(*node), canvas);
    EXPECT_EQ(FindUiComponent<UiRectMask>(*node), mask);
    EXPECT_EQ(FindUiComponent<UiImage>(*scene.CreateNode("empty")), nullptr);
}

// A destroyed component's slot goes to a later object: that one is classified afresh, never
// taken for the kind that sat there before.
TEST(UiComponentKindTest, AReusedSlotIsClassifiedAfresh) {
    Scene scene;
    Node* old_node = scene.CreateNode("old");
    const std::uint32_t slot = old_node->AddComponent<UiImage>()->SlotIndex();
    EXPECT_NE(FindUiComponent<UiImage>(*old_node), nullptr);
    old_node->Destroy();
    scene.EndFrame();

    // Fill freed slots until one lands on the image's old slot.
    bool b_reused = false;
    for (int i = 0; i < 64 && !b_reused; ++i) {
        Node* node = scene.CreateNode("new");
        const Component* c = i % 2 ? static_cast<Component*>(node->AddComponent<Plain>())
                                   : node->AddComponent<UiText>();
        b_reused = c->SlotIndex() == slot;
        EXPECT_EQ(UiKindOf(*c), i % 2 ? UiKind::OTHER : UiKind::TEXT) << i;
        EXPECT_EQ(FindUiComponent<UiImage>(*node), nullptr);
    }
    EXPECT_TRUE(b_reused);
}
