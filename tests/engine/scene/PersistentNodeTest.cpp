/*
 * Runs scene loads against nodes marked persistent, once between frames with a builder that
 * creates the same node again, and once from inside an Update. Between frames the load takes
 * effect at once; inside a frame the old nodes stay findable until the frame ends. The registry is
 * global and outlives a test's scene, so it has to be cleared before use.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A registry of nodes by name: the first of a name wins and survives loads; later ones
// remove themselves from their creation hook.
std::map<std::string, Handle<Node>> g_registry;

struct Registered : Cloneable<Registered> {
    void OnCreate() override {
        auto it = g_registry.find(GetNode()->Name());
        // The handle is tested too, so an entry whose node is gone counts as free and the new node
        // takes it over.
        if (it != g_registry.end() && it->second) {
            GetNode()->Destroy();
            return;
        }
        GetNode()->MarkPersistent();
        g_registry[GetNode()->Name()] = Handle<Node>(GetNode());
    }
    void OnStart() override { ++starts; }
    int starts = 0;
    int value = 0;
};

void BuildScene(Scene& s) {
    s.CreateNode("Core")->AddComponent<Registered>();
    s.CreateNode("Level");
}

}  // namespace

TEST(PersistentNodeTest, SecondLoadsDuplicatesRemoveThemselves) {
    g_registry.clear();
    Scene scene;
    scene.Load(BuildScene);
    Node* core = scene.Find("Core");
    ASSERT_NE(core, nullptr);
    // 42 differs from the default 0, so a rebuilt component would show.
    core->GetComponent<Registered>()->value = 42;
    scene.Frame(2, 1 / 30.f);

    scene.Load(BuildScene);
    scene.Frame(2, 1 / 30.f);   // the duplicate's destruction happens at the end of this frame

    int cores = 0;
    for (int i = 0; i < scene.RootCount(); ++i) cores += scene.Root(i)->Name() == "Core";
    EXPECT_EQ(cores, 1);
    EXPECT_EQ(scene.Find("Core"), core);
    EXPECT_EQ(core->GetComponent<Registered>()->value, 42);
    EXPECT_EQ(core->GetComponent<Registered>()->starts, 1);
    EXPECT_NE(scene.Find("Level"), nullptr);
}

TEST(PersistentNodeTest, LoadRequestedInsideAFrameWaitsForItsEnd) {
    Scene scene;
    scene.CreateNode("old");
    struct Loader : Cloneable<Loader> {
        void Update() override {
            if (!done) GetScene()->Load([](Scene& s) { s.CreateNode("new"); });
            done = true;
            // Rewritten by every Update, so the test runs a single frame before reading it.
            saw_old_after_request = GetScene()->Find("old") != nullptr;
        }
        bool done = false;
        bool saw_old_after_request = false;
    };
    Node* keeper = scene.CreateNode("keeper");
    // Without this the load would remove the node, and loader would dangle when read below.
    keeper->MarkPersistent();
    auto* loader = keeper->AddComponent<Loader>();
    scene.Frame(1, 1 / 30.f);
    EXPECT_TRUE(loader->saw_old_after_request);
    EXPECT_EQ(scene.Find("old"), nullptr);
    EXPECT_NE(scene.Find("new"), nullptr);
}
