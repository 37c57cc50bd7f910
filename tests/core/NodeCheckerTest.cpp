/*
 * Checks two node walkers on a small tree: run goes through a node and its descendants down to a
 * depth limit, run_children through the direct children only. The fixture builds the tree anew for
 * each test, and Walk turns each visit into a string, so that order, depth and parent are compared
 * in one go. In both walkers the visitor ends the walk by returning false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/NodeChecker.h"
#include "engine/scene/Scene.h"

using engine::Node;

namespace {

class NodeCheckerTest : public ::testing::Test {
protected:
    // root { A { A1 }, B }
    void SetUp() override {
        root = scene.CreateNode("root");
        a = root->CreateChild("A");
        a->CreateChild("A1");
        root->CreateChild("B");
    }
    // "name@depth<parent" of every visit; stops at `stop_at`.
    std::vector<std::string> Walk(int max_depth, const std::string& stop_at = "") {
        std::vector<std::string> visits;
        NodeChecker::run(root, max_depth, [&](Node* n, Node* parent, int depth) {
            visits.push_back(n->Name() + "@" + std::to_string(depth) + "<" + (parent ? parent->Name() : "-"));
            // The visit is recorded before this test, so the node that stops the walk is itself in
            // the result.
            return n->Name() != stop_at;
        });
        return visits;
    }
    engine::Scene scene;
    Node* root = nullptr;
    Node* a = nullptr;
};

}  // namespace

TEST_F(NodeCheckerTest, RunIsPreOrderWithParentAndDepth) {
    // A depth of -1 means no limit.
    EXPECT_EQ(Walk(-1), (std::vector<std::string>{"root@0<-", "A@1<root", "A1@2<A", "B@1<root"}));
}

TEST_F(NodeCheckerTest, FalseStopsTheWholeWalk) {
    // Stopping at A must also skip its sibling B, not just the subtree below A.
    EXPECT_EQ(Walk(-1, "A"), (std::vector<std::string>{"root@0<-", "A@1<root"}));
    EXPECT_EQ(Walk(-1, "A1"), (std::vector<std::string>{"root@0<-", "A@1<root", "A1@2<A"}));
}

TEST_F(NodeCheckerTest, MaxDepthLimitsTheWalk) {
    // The limit is inclusive: 1 still visits the nodes at depth 1, and 0 leaves the root alone.
    EXPECT_EQ(Walk(1), (std::vector<std::string>{"root@0<-", "A@1<root", "B@1<root"}));
    EXPECT_EQ(Walk(0), (std::vector<std::string>{"root@0<-"}));
}

TEST_F(NodeCheckerTest, RunChildrenVisitsDirectChildrenUntilFalse) {
    Node* leaf = scene.CreateNode("leaf");
    int calls = 0;
    NodeChecker::run_children(leaf, [&](Node*) { return ++calls, true; });
    EXPECT_EQ(calls, 0);

    for (const char* name : {"C", "D", "E"}) root->CreateChild(name);
    std::vector<std::string> seen;
    NodeChecker::run_children(root, [&](Node* n) {
        seen.push_back(n->Name());
        // The size is taken after the push: 1 < 2 goes on, 2 < 2 stops, so C, D and E are not
        // visited.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
}

TEST_F(NodeCheckerTest, VisitorDestroyingChildrenStillSeesEveryChild) {
    std::vector<std::string> seen;
    NodeChecker::run_children(root, [&](Node* n) {
        seen.push_back(n->Name());
        n->Destroy();
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
    // The children are counted only after a frame has run, not straight after Destroy.
    scene.Frame(0, 1 / 30.f);
    EXPECT_EQ(root->ChildCount(), 0);
}
