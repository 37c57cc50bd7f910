#include <gtest/gtest.h>

#include <cmath>

#include "content/MeetEffects.h"
#include "engine/scene/Scene.h"
#include "presentation/Effect3D.h"
#include "presentation/Meet2.h"

using namespace engine;

// The built templates work as the effects expect: the burst's clip reports "end" and its
// copy switches off, the marker arrives and switches off, and the templates never show.
TEST(MeetEffectsTest, BuiltTemplatesPlayOutAndSwitchOff) {
    Scene scene;
    Node* core = scene.CreateNode("SystemCore");
    Node* root = content::BuildEffect3D(core);
    EXPECT_EQ(core->Find("Effect3D"), root);
    EXPECT_FALSE(root->Find("Sources")->ActiveSelf());
    EXPECT_TRUE(root->Find("Sources/Meet1")->ActiveSelf());
    EXPECT_TRUE(root->Find("Sources/Meet2")->ActiveSelf());
    auto* effect = root->GetComponent<Effect3D>();
    effect->InitParam();

    Node* from = scene.CreateNode("from");
    Node* to = scene.CreateNode("to");
    to->SetPosition(Vec3(4, 0, 0));
    effect->AddMeet1(Vec3(1, 0, 2));
    effect->AddMeet2(from, to);
    Node* clones = root->Find("Clones");
    ASSERT_EQ(clones->ChildCount(), 2);
    Node* burst = clones->Child(0);
    Node* marker = clones->Child(1);

    const int frames = static_cast<int>(std::ceil(content::kMeet1Length * 30)) + 2;
    for (int i = 0; i < frames; ++i) scene.Frame(2, 1 / 30.f);
    EXPECT_FALSE(burst->ActiveSelf());
    EXPECT_TRUE(marker->ActiveSelf());   // 62 steps = 31 frames

    for (int i = frames; i < 32; ++i) scene.Frame(2, 1 / 30.f);
    EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_EQ(marker->Position(), Vec3(4, 0, 0));
}
