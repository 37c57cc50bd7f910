/*
 * Checks the global list behind MeshRenderer::Enabled() and what a cloned renderer shares with its
 * source. The tests build small scenes, switch, clone or destroy nodes, and look at the list after
 * each change. Since the list outlives any one scene, the exact counts here rely on earlier scenes
 * having removed their renderers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
bool Listed(const MeshRenderer* r) {
    const auto& all = MeshRenderer::Enabled();
    return std::find(all.begin(), all.end(), r) != all.end();
}
}  // namespace

TEST(MeshRendererTest, EnabledListFollowsActivityEnableAndDestruction) {
    Scene scene;
    Node* root = scene.CreateNode("model");
    auto* a = root->CreateChild("a")->AddComponent<MeshRenderer>(PrimitiveType::BOX, ColorRGBA(1, 0, 0));
    auto* b = root->CreateChild("b")->AddComponent<MeshRenderer>(PrimitiveType::SPHERE, ColorRGBA(0, 1, 0));
    auto* c = root->CreateChild("c")->AddComponent<MeshRenderer>(PrimitiveType::CONE, ColorRGBA(0, 0, 1));
    EXPECT_EQ(MeshRenderer::Enabled().size(), 3u);
    a->SetEnabled(false);   // removal from the middle keeps the others listed
    EXPECT_FALSE(Listed(a));
    EXPECT_TRUE(Listed(b) && Listed(c));
    root->SetActive(false);
    EXPECT_TRUE(MeshRenderer::Enabled().empty());
    root->SetActive(true);
    // a was disabled on its own, so reactivating the root is not enough to list it again.
    a->SetEnabled(true);
    EXPECT_EQ(MeshRenderer::Enabled().size(), 3u);
    c->GetNode()->Destroy();
    // The count is taken after a frame, so the test does not depend on Destroy() acting at once.
    scene.Frame(0, 0.0f);
    EXPECT_EQ(MeshRenderer::Enabled().size(), 2u);
    EXPECT_TRUE(Listed(a) && Listed(b));
}

TEST(MeshRendererTest, ClonesShareTheMeshAndCopyTheMaterial) {
    Scene scene;
    Node* node = scene.CreateNode("n");
    auto* r = node->AddComponent<MeshRenderer>(PrimitiveType::CAPSULE, ColorRGBA(0.2f, 0.4f, 0.6f));
    Node* copy = node->Clone(nullptr);
    auto* cr = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(cr->GetMesh().get(), r->GetMesh().get());
    EXPECT_TRUE(Listed(cr) && Listed(r));
    static_cast<Tintable*>(cr)->SetTintColor(ColorRGBA(1, 1, 1, 0.5f));
    EXPECT_EQ(r->GetMaterial().color, ColorRGBA(0.2f, 0.4f, 0.6f));
    EXPECT_TRUE(cr->GetMaterial().IsBlended());   // a faded tint is drawn blended
    EXPECT_FALSE(r->GetMaterial().IsBlended());
}

TEST(MeshRendererTest, SceneTornDownWithoutHooksLeavesNothingListed) {
    {
        Scene scene;
        for (int i = 0; i < 5; ++i) scene.CreateNode("n")->AddComponent<MeshRenderer>(PrimitiveType::BOX, ColorRGBA());
        EXPECT_EQ(MeshRenderer::Enabled().size(), 5u);
    }
    // The scene is gone by now, so an entry still listed would be a dangling pointer.
    EXPECT_TRUE(MeshRenderer::Enabled().empty());
}
