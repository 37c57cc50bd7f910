/*
 * Spawns effect copies through Effect3D and checks where they stand, how they start and how they
 * go away. The copies come from templates below the inactive Sources node and are collected below
 * Clones, which the tests count and read. InitParam must run before anything can be spawned, and
 * each test calls it itself so that the state before it can be tested too.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AnimCallbackEvent.h"
#include "engine/scene/Scene.h"
#include "presentation/Effect3D.h"
#include "presentation/Meet2.h"

using namespace engine;

namespace {

// "Effect3D" (offset, so that world and local positions differ) with the inactive
// "Sources" holding the two templates, and "Clones".
class Effect3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        Node* root = scene.CreateNode("Effect3D");
        // The offset exposes a mix-up of spaces: a copy asked for at (1, 2, 3) but placed locally
        // would stand at x = 101.
        root->SetPosition(Vec3(100, 0, 0));
        Node* sources = root->CreateChild("Sources");
        sources->SetActive(false);
        sources->CreateChild("Meet1")->AddComponent<AnimCallbackEvent>();
        sources->CreateChild("Meet2")->AddComponent<Meet2>();
        clones = root->CreateChild("Clones");
        effect = root->AddComponent<Effect3D>();
    }
    // Needs at least one copy: with none the index would be -1.
    Node* LastCopy() const { return clones->Child(clones->ChildCount() - 1); }

    Scene scene;
    Node* clones = nullptr;
    Effect3D* effect = nullptr;
};

}  // namespace

TEST_F(Effect3DTest, Meet1CopyStandsAtThePositionAndOnlyEndSwitchesItOff) {
    effect->InitParam();
    const struct {
        const char* text;
        bool b_off;
    } cases[] = {{"end", true}, {"End", false}, {"end ", false}, {"", false}, {"start", false}};
    // The text must match exactly; a capital letter or a trailing space leaves the copy on. Each
    // round spawns a fresh copy, so one switched off earlier cannot affect the next.
    for (const auto& c : cases) {
        effect->AddMeet1(1, 2, 3);
        Node* copy = LastCopy();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(copy->Name(), "Meet1");
        EXPECT_EQ(copy->Position(), Vec3(1, 2, 3));
        ASSERT_TRUE(copy->ActiveInHierarchy());
        copy->GetComponent<AnimCallbackEvent>()->CallEvent(c.text);
        EXPECT_EQ(copy->ActiveSelf(), !c.b_off);
    }
    // Switching off does not remove: all five copies are still children of Clones.
    EXPECT_EQ(clones->ChildCount(), 5);
}

TEST_F(Effect3DTest, Meet2CopyIsLaunchedBetweenTheTwoNodes) {
    effect->InitParam();
    Node* a = scene.CreateNode("a");
    a->SetPosition(Vec3(0, 0, 5));
    Node* b = scene.CreateNode("b");
    effect->AddMeet2(a, b);
    ASSERT_EQ(clones->ChildCount(), 1);
    auto* marker = LastCopy()->GetComponent<Meet2>();
    EXPECT_EQ(marker->CurrentState(), Meet2::STATE::ANIM_1);
    EXPECT_EQ(LastCopy()->Position(), Vec3(0, 0, 5));
    // The template must stay in NONE; launching it instead of its copy would show here.
    EXPECT_EQ(scene.Find("Effect3D/Sources/Meet2")->GetComponent<Meet2>()->CurrentState(), Meet2::STATE::NONE);
}

TEST_F(Effect3DTest, ClearDataEmptiesClonesAtOnce) {
    effect->ClearData();   // before InitParam: nothing to clear, nothing spawned
    // Without InitParam this call spawns nothing and must not fail.
    effect->AddMeet1(Vec3(0));
    EXPECT_EQ(clones->ChildCount(), 0);

    effect->InitParam();
    effect->AddMeet1(Vec3(0));
    effect->AddMeet1(Vec3(0));
    LastCopy()->GetComponent<AnimCallbackEvent>()->CallEvent("end");
    effect->AddMeet2(scene.CreateNode("a"), scene.CreateNode("b"));
    // The copy ended above still counts, so ClearData has to remove switched-off copies as well as
    // running ones.
    ASSERT_EQ(clones->ChildCount(), 3);

    effect->ClearData();
    EXPECT_EQ(clones->ChildCount(), 0);
    // The count was already 0 before the frame ended; finishing the frame must not bring anything
    // back.
    scene.EndFrame();
    EXPECT_EQ(clones->ChildCount(), 0);
    effect->AddMeet1(Vec3(0));   // still usable afterwards
    EXPECT_EQ(clones->ChildCount(), 1);
}
