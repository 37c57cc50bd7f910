/*
 * Builds the complete stage root in a new scene for each test and checks the node tree that the
 * stage's code depends on: paths, components, child order, layers and which nodes start hidden. No
 * test runs a frame, so everything is judged in the state the builder leaves it. Fixed places are
 * reached by path with Find, while nodes whose depth may vary are searched for by name or by layer
 * through the two recursive helpers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "actors/Enemy.h"
#include "actors/Spear.h"
#include "actors/TeamMember.h"
#include "content/StageTemplates.h"
#include "core/AnimCallbackEvent.h"
#include "core/ColliderCallback.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Scene.h"
#include "presentation/DebugMenu.h"
#include "presentation/HalfLightParam.h"
#include "stage/RoadScene.h"
#include "startup/ScenePaths.h"

using namespace engine;

namespace {

// Depth-first search that starts with the node itself, which must not be null. With several nodes
// of the same name, the first in child order wins; null means the subtree has none. Inactive nodes
// are searched too.
Node* FindInSubtree(Node* node, const std::string& name) {
    if (node->Name() == name) return node;
    for (int i = 0; i < node->ChildCount(); ++i)
        if (Node* n = FindInSubtree(node->Child(i), name)) return n;
    return nullptr;
}

// True as soon as one node in the subtree, the starting node included, is on exactly this layer
// and also passes the extra test. Both must hold on the same node: a collider on a child does not
// count for a parent that has the layer.
bool AnyOnLayer(Node* node, int layer, const std::function<bool(Node*)>& also) {
    if (node->Layer() == layer && also(node)) return true;
    for (int i = 0; i < node->ChildCount(); ++i)
        if (AnyOnLayer(node->Child(i), layer, also)) return true;
    return false;
}

class StageTemplatesTest : public ::testing::Test {
protected:
    // Must stay declared above root: members are initialised in declaration order, and root's
    // initialiser creates its node in this scene. GoogleTest makes a new fixture object for each
    // test, so no test sees another's changes.
    Scene scene;
    Node* root = content::BuildRoadSceneRoot(scene.CreateNode(scene_path::kGame));
};

}  // namespace

// Every node the stage's parts look up by path, below the stage root.
TEST_F(StageTemplatesTest, EveryLookedUpPathExists) {
    const char* paths[] = {
        "Roads/Sources/Marker", "Roads/Sources/road", "Roads/Sources/road_start", "Roads/Sources/road_end",
        "Roads/Sources/road_end/boss", "Roads/Sources/road_end/PointCenter", "Roads/Sources/road_end/PointCenter/Point",
        "Roads/Sources/road_end/Camera_0", "Roads/Sources/road_end/Camera_1", "Roads/Clones",
        "Team/Sources/team_member/srt", "Team/Sources/team_member/help", "Team/Sources/team_member/Pole",
        "Team/Sources/models", "Team/Clones", "Weapons/Sources/Spear", "Weapons/Clones",
        "Enemy/Sources/enemy_001", "Enemy/Sources/enemy_002", "Enemy/Sources/border", "Enemy/Clones",
        "Center/Points/TeamPoint", "Center/Points/TeamPointSrc/Marker", "Center/Points/AttackPoint",
        "Center/Camera/start_camera/Camera", "Center/Camera/t/r/Main Camera", "Center/Camera/t/r/Main Camera2",
        "Center/Camera/t/r/Main Camera3", "Center/Camera/t/r/ActiveCamera", "Center/HalfLightParam",
        "DebugMenu", "BossUI/Canvas/Area/hp_bar/bar", "Effect2D/Canvas/Black",
        "Effect2D/Canvas/Area/READY_START", "Effect2D/Canvas/Area/FAILED", "Effect2D/Canvas/Area/COMPLETE",
    };
    // EXPECT lets the loop go on after a miss, so each missing path is reported by name.
    for (const char* path : paths) EXPECT_NE(root->Find(path), nullptr) << path;
    EXPECT_NE(root->GetComponent<RoadScene>(), nullptr);
    EXPECT_NE(root->Find("Center/HalfLightParam")->GetComponent<HalfLightParam>(), nullptr);
    EXPECT_NE(root->Find("DebugMenu")->GetComponent<DebugMenu>(), nullptr);
    EXPECT_NE(root->Find("Center/Camera/t/r/ActiveCamera")->GetComponent<Camera>(), nullptr);
    // Searched for by name at any depth, so the menu's inner layout can change as long as the
    // button names stay.
    for (const char* button : {"ButtonRestart", "ButtonSkip", "ButtonSkipStop", "ButtonCameraMinus", "ButtonCameraPlus"})
        EXPECT_NE(FindInSubtree(root->Find("DebugMenu"), button), nullptr) << button;
}

// The member template: the model root "srt" stays empty for the model to become its first
// child, and the pole and sign start hidden; the models the game picks have what a member
// needs, and only the sixth is a "woman".
TEST_F(StageTemplatesTest, MemberTemplateAndModelsFitTheTeamMember) {
    Node* member = root->Find("Team/Sources/team_member");
    EXPECT_NE(member->GetComponent<TeamMember>(), nullptr);
    EXPECT_EQ(member->Find("srt")->ChildCount(), 0);
    EXPECT_FALSE(member->Find("Pole")->ActiveSelf());
    EXPECT_FALSE(member->Find("help")->ActiveSelf());
    EXPECT_NE(member->Find("Pole")->GetComponent<Animator>(), nullptr);

    Node* models = root->Find("Team/Sources/models");
    // Guards the fixed indices below: Child(5) needs at least six models.
    ASSERT_GE(models->ChildCount(), 6);
    // Models are picked by position, so inserting or reordering one ahead of these two changes
    // which models are checked.
    for (int i : {4, 5}) {
        Node* model = models->Child(i);
        EXPECT_NE(model->GetComponent<Animator>(), nullptr);
        Node* hand = FindInSubtree(model, "spear_root");
        ASSERT_NE(hand, nullptr);
        // An empty "spear_root" is not enough; at least one node must hang below it.
        EXPECT_GE(hand->ChildCount(), 1);
    }
    // npos means the name does not contain the word. Just indices 4 and 5 are compared; the first
    // four models' names are not looked at.
    EXPECT_EQ(models->Child(4)->Name().find("woman"), std::string::npos);
    EXPECT_NE(models->Child(5)->Name().find("woman"), std::string::npos);
    EXPECT_NE(root->Find("Weapons/Sources/Spear")->GetComponent<Spear>(), nullptr);
}

// Enemies and the boss: spears meet colliders on layer 9 that carry a relay, directly below
// "collision"; numbers, carry points and aim points are where the actors look for them.
TEST_F(StageTemplatesTest, EnemiesCarryTheirHitCollidersAndPoints) {
    // The boss lives under the road's end piece rather than with the enemies, but has to meet the
    // same rules.
    for (const char* path : {"Enemy/Sources/enemy_001", "Enemy/Sources/enemy_002", "Roads/Sources/road_end/boss"}) {
        Node* enemy = root->Find(path);
        EXPECT_NE(enemy->GetComponent<Enemy>(), nullptr) << path;
        // Unlike the member template, whose "srt" is empty, these already hold their model as the
        // first child.
        Node* model = enemy->Find("srt")->Child(0);
        EXPECT_NE(model->GetComponent<Animator>(), nullptr) << path;
        Node* collision = enemy->Find("collision");
        ASSERT_NE(collision, nullptr) << path;
        // Child(0) below needs this. Further colliders may follow, but only the first is checked.
        ASSERT_GE(collision->ChildCount(), 1);
        Node* body = collision->Child(0);
        EXPECT_EQ(body->Layer(), 9) << path;
        EXPECT_NE(body->GetComponent<ColliderCallback>(), nullptr) << path;
        EXPECT_NE(body->GetComponent<Collider>(), nullptr) << path;
        EXPECT_NE(FindInSubtree(enemy, "lock_target"), nullptr) << path;
        EXPECT_NE(FindInSubtree(enemy, "week_point"), nullptr) << path;
    }
    // The boss is left out here: its hit number is not looked for at this path.
    for (const char* path : {"Enemy/Sources/enemy_001", "Enemy/Sources/enemy_002"})
        EXPECT_NE(root->Find(std::string(path) + "/number/TextMesh")->GetComponent<TextMesh3D>(), nullptr);
    Node* boss = root->Find("Roads/Sources/road_end/boss");
    EXPECT_NE(boss->Find("end_center/Camera"), nullptr);
    // Sits on the same node as the Animator checked in the loop above, the first child of "srt".
    EXPECT_NE(boss->Find("srt")->Child(0)->GetComponent<AnimCallbackEvent>(), nullptr);
}

// Road pieces stand on the ground layer, and nothing else of the course is a spear target.
TEST_F(StageTemplatesTest, RoadPiecesHaveGroundOnLayer8) {
    auto has_collider = [](Node* n) { return n->GetComponent<Collider>() != nullptr; };
    for (const char* path : {"Roads/Sources/road", "Roads/Sources/road_start", "Roads/Sources/road_end"}) {
        Node* piece = root->Find(path);
        EXPECT_TRUE(AnyOnLayer(piece, 8, has_collider)) << path;
    }
    // A node on layer 9 without a collider would still pass; it takes both on one node to fail.
    EXPECT_FALSE(AnyOnLayer(root->Find("Roads/Sources/road"), 9, has_collider));
    EXPECT_FALSE(AnyOnLayer(root->Find("Enemy/Sources/border"), 9, has_collider));
}
