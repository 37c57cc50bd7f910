/*
 * Records component hooks as tagged strings in one global list and compares it with the exact
 * sequence expected after building, activating, cloning and destroying nodes. Create and enable
 * run straight from the call that makes a component active, start waits for the next frame, and
 * destroy hooks wait for the frame's end. Because the comparisons are exact, tests with several
 * stages empty the list in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Cloneable<Recorder> {
public:
    explicit Recorder(std::string tag = "") : tag_(std::move(tag)) {}
    void OnCreate() override { g_calls.push_back(tag_ + ":create"); }
    void OnEnable() override { g_calls.push_back(tag_ + ":enable"); }
    void OnStart() override { g_calls.push_back(tag_ + ":start"); }
    void FixedUpdate() override { g_calls.push_back(tag_ + ":fixed"); }
    void Update() override { g_calls.push_back(tag_ + ":update"); }
    void OnDisable() override { g_calls.push_back(tag_ + ":disable"); }
    void OnDestroy() override { g_calls.push_back(tag_ + ":destroy"); }
    std::string tag_;
};

// GoogleTest makes a new fixture, and so a new scene, for each test, but g_calls lives on across
// tests.
class SceneLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Scene scene;
};

}  // namespace

TEST_F(SceneLifecycleTest, CreationHooksOfWholeBuildRunBeforeAnyEnableOrStart) {
    scene.Load([](Scene& s) {
        s.CreateNode("a")->AddComponent<Recorder>("a");
        s.CreateNode("b")->AddComponent<Recorder>("b");
    });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:create", "b:create", "a:enable", "b:enable"}));
    g_calls.clear();
    scene.Frame(1, 1 / 30.f);
    // Each phase passes over both nodes before the next begins, and the one step asked for gives
    // one fixed call per component.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:start", "b:start", "a:fixed", "b:fixed", "a:update", "b:update"}));
}

TEST_F(SceneLifecycleTest, InactiveNodesGetNoCallsUntilActivated) {
    Node* parent = scene.CreateNode("p");
    parent->SetActive(false);
    // The parent is inactive when the component arrives, so even its create hook is held back
    // until SetActive(true).
    parent->CreateChild("c")->AddComponent<Recorder>("c");
    scene.Frame(2, 1 / 30.f);
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    scene.Frame(1, 1 / 30.f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:create", "c:enable", "c:start", "c:fixed", "c:update"}));
}

TEST_F(SceneLifecycleTest, DestroyIsDeferredDetachIsImmediate) {
    Node* root = scene.CreateNode("root");
    Node* child = root->CreateChild("child");
    child->AddComponent<Recorder>("c");
    Handle<Node> handle(child);
    child->Destroy();
    child->Destroy();   // twice is harmless
    // Destroy has already switched the child off; detaching it from root does not cancel the
    // pending destruction.
    root->DetachChildren();
    EXPECT_EQ(root->ChildCount(), 0);
    EXPECT_TRUE(handle);   // still alive until the end of the frame
    EXPECT_FALSE(child->ActiveInHierarchy());
    scene.Frame(1, 1 / 30.f);
    EXPECT_FALSE(handle);
    // No start appears, because the component was disabled before its first frame. The second
    // Destroy adds no second disable or destroy.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:create", "c:enable", "c:disable", "c:destroy"}));
}

TEST_F(SceneLifecycleTest, CloneCopiesSubtreeAndComponents) {
    Node* tmpl = scene.CreateNode("tmpl");
    tmpl->SetActive(false);
    tmpl->SetLocalPosition(Vec3(1, 2, 3));
    tmpl->CreateChild("part")->AddComponent<Recorder>("part");
    Node* clones = scene.CreateNode("clones");
    Node* copy = tmpl->Clone(clones);
    ASSERT_EQ(copy->Parent(), clones);
    EXPECT_EQ(copy->LocalPosition(), Vec3(1, 2, 3));
    ASSERT_NE(copy->Find("part"), nullptr);
    ASSERT_NE(copy->Find("part")->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(copy->Find("part")->GetComponent<Recorder>(), tmpl->Find("part")->GetComponent<Recorder>());
    EXPECT_TRUE(g_calls.empty());   // the copy is inactive like its template
    copy->SetActive(true);
    // The tag came across with the copy, hence "part" and not an empty prefix.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"part:create", "part:enable"}));
}

TEST_F(SceneLifecycleTest, PersistentNodesSurviveLoad) {
    Node* keep = scene.CreateNode("keep");
    keep->MarkPersistent();
    scene.CreateNode("gone");
    Handle<Node> kept(keep);
    scene.Load([](Scene& s) { s.CreateNode("new"); });
    EXPECT_TRUE(kept);
    EXPECT_EQ(scene.Find("gone"), nullptr);
    EXPECT_NE(scene.Find("new"), nullptr);
}

TEST_F(SceneLifecycleTest, NodesDestroyedTogetherGetTheirHooksOnceAndTheRestKeepTheirOrder) {
    Node* list = scene.CreateNode("list");
    std::vector<Node*> items;
    for (const char* tag : {"a", "b", "c", "d", "e"}) {
        items.push_back(list->CreateChild(tag));
        items.back()->AddComponent<Recorder>(tag);
    }
    Node* inner = items[2]->CreateChild("inner");
    inner->AddComponent<Recorder>("inner");
    scene.Frame(1, 1 / 30.f);
    g_calls.clear();
    inner->Destroy();      // a child before its parent...
    items[2]->Destroy();
    items[3]->Destroy();
    Node* also = items[1]->CreateChild("x");   // ...and a parent before its child
    also->AddComponent<Recorder>("x");
    items[1]->Destroy();
    also->Destroy();
    scene.EndFrame();
    // Disable follows the Destroy calls at once, parent before child, which is why x is created
    // between d's disable and b's. Destroy hooks come at EndFrame in the order of the requests:
    // inner, c, d, then b with its child x. Both inner and x are reached by their own request and
    // through their parent, yet appear once per hook.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"inner:disable", "c:disable", "d:disable", "x:create", "x:enable",
                                                 "b:disable", "x:disable", "inner:destroy", "c:destroy",
                                                 "d:destroy", "b:destroy", "x:destroy"}));
    ASSERT_EQ(list->ChildCount(), 2);
    EXPECT_EQ(list->Child(0), items[0]);
    EXPECT_EQ(list->Child(1), items[4]);
    g_calls.clear();
    scene.Frame(1, 1 / 30.f);
    // No start here, since a and e had theirs in the frame before the list was cleared.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:fixed", "e:fixed", "a:update", "e:update"}));
}
