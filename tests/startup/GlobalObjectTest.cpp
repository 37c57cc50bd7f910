/*
 * Checks the registry behind the static GetInstance, which maps a name to one live GlobalObject.
 * The tests build nodes through MakeGlobal, then compare the registered component with the node
 * expected to hold the name. The registry is reached without a scene, so it outlasts any one
 * Scene, and tests reuse names such as "SystemCore". Each Scene is local to its test, and its
 * destruction frees those names for the next.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "startup/DebugParams.h"
#include "startup/GlobalObject.h"
#include "startup/ScenePaths.h"

using namespace engine;

namespace {

Node* MakeGlobal(Scene& scene, const char* name) {
    Node* n = scene.CreateNode(name);
    n->AddComponent<GlobalObject>();
    return n;
}

// A scene with the global object "DebugParams" and a plain root, as a scene file would be.
void BuildScene(Scene& scene) {
    Node* params = MakeGlobal(scene, "DebugParams");
    params->AddComponent<DebugParams>();
    scene.CreateNode(scene_path::kGame);
}

}  // namespace

TEST(GlobalObjectTest, FirstNodeOfANameWinsAndTheLaterOneDestroysItself) {
    Scene scene;
    scene.BeginBuild();
    Node* first = MakeGlobal(scene, "SystemCore");
    Node* second = MakeGlobal(scene, "SystemCore");
    scene.EndBuild();

    EXPECT_EQ(GlobalObject::GetInstance("SystemCore"), first->GetComponent<GlobalObject>());
    EXPECT_TRUE(first->IsPersistent());
    EXPECT_TRUE(second->IsDestroyPending());
    // The duplicate is only marked at first, so the root count is read after a frame has carried
    // out the removal.
    scene.Frame(2, 1 / 30.f);
    EXPECT_EQ(scene.RootCount(), 1);
    EXPECT_EQ(scene.Root(0), first);
    EXPECT_EQ(GlobalObject::GetInstance("SystemCore"), first->GetComponent<GlobalObject>());
}

TEST(GlobalObjectTest, UnknownNameYieldsNone) {
    EXPECT_EQ(GlobalObject::GetInstance("NeverRegistered"), nullptr);
    EXPECT_EQ(GlobalObject::GetInstance(""), nullptr);
}

TEST(GlobalObjectTest, SurvivesASceneLoadWithItsStateWhileTheNewCopyRemovesItself) {
    Scene scene;
    scene.Load(BuildScene);
    scene.Frame(2, 1 / 30.f);
    GlobalObject* global = GlobalObject::GetInstance("DebugParams");
    ASSERT_NE(global, nullptr);
    Node* survivor = global->GetNode();
    // A value set by hand marks this copy, so a reset during the second load would show.
    survivor->GetComponent<DebugParams>()->skip_frame = 5;

    scene.Load(BuildScene);
    scene.Frame(2, 1 / 30.f);

    EXPECT_EQ(GlobalObject::GetInstance("DebugParams"), global);
    EXPECT_EQ(survivor->GetComponent<DebugParams>()->skip_frame, 5);
    // Each match adds 1. A leftover duplicate would make params_nodes 2, and an old plain root
    // kept across the load would make game_nodes 2.
    int params_nodes = 0, game_nodes = 0;
    for (int i = 0; i < scene.RootCount(); ++i) {
        params_nodes += scene.Root(i)->Name() == "DebugParams";
        game_nodes += scene.Root(i)->Name() == scene_path::kGame;
    }
    EXPECT_EQ(params_nodes, 1);
    EXPECT_EQ(game_nodes, 1);
}

// A registry entry whose scene has been torn down must not keep later scenes from
// registering, nor hand out a dead object.
TEST(GlobalObjectTest, EntryOfAVanishedSceneIsFreeAgain) {
    {
        Scene old_scene;
        MakeGlobal(old_scene, "SystemCore");
        ASSERT_NE(GlobalObject::GetInstance("SystemCore"), nullptr);
    }
    EXPECT_EQ(GlobalObject::GetInstance("SystemCore"), nullptr);

    Scene scene;
    Node* core = MakeGlobal(scene, "SystemCore");
    // A stale entry would make this node look like a duplicate and mark it for destruction.
    EXPECT_FALSE(core->IsDestroyPending());
    EXPECT_EQ(GlobalObject::GetInstance("SystemCore"), core->GetComponent<GlobalObject>());
}
