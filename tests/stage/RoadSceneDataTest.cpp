/*
 * Checks the stage data component on a small hand-built node tree, without loading the game scene.
 * The fixture builds the tree first, lets InitParam look its nodes up, then sizes the formation
 * slots to match the markers. Helpers add members, enemies, a boss, a road end or a course, and
 * each test calls one step or camera function directly and compares node positions, slot contents
 * and member states with worked values. Slot i and marker i belong together throughout, so a slot
 * index is also a child index under the team point. Destroyed nodes are only fully gone after the
 * scene's EndFrame, which the teardown tests call themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "actors/Enemy.h"
#include "actors/EnemyAI.h"
#include "actors/EnemyAI_Boss.h"
#include "actors/TeamMember.h"
#include "core/KeyFrameList.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "stage/RoadSceneData.h"
#include "startup/ScenePaths.h"

using engine::Node;
using engine::Quat;
using engine::Vec3;
using STATE = TeamMember::STATE;

namespace {

// Number of formation markers, and so of slots: valid slot indexes run from 0 to 36, and 37 is the
// first one out of range.
constexpr int MARKERS = 37;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Same orientation (q and -q are one rotation).
void ExpectSameRotation(const Quat& a, const Quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f); }

// Records when its enemy takes its behaviour step.
class SpyAI : public EnemyAI {
public:
    // The log is borrowed, not owned. It is written only from UpdateOne, so a test's local log may
    // go out of scope before the fixture's scene destroys the enemy holding this spy.
    SpyAI(std::string name_, std::vector<std::string>* log_) : name(std::move(name_)), log(log_) {}
    void UpdateOne() override { log->push_back(name); }
    std::string name;
    std::vector<std::string>* log;
};

// The stage root with the containers, the centre with its markers, attack point and camera
// poses, as the stage data finds them.
class RoadSceneDataTest : public ::testing::Test {
protected:
    // The order matters: InitParam looks nodes up by name, so the whole tree has to exist before
    // the component is initialised, and the slots are sized last to match the markers.
    void SetUp() override {
        root = scene.CreateNode(scene_path::kStageRootName);
        for (const char* group : {"Roads", "Team", "Weapons", "Enemy"}) {
            Node* g = scene.CreateNode(group, root);
            scene.CreateNode("Sources", g);
            // Sources start active and Clones inactive, the reverse of what InitParam has to leave
            // behind, so the container test fails if InitParam doesn't switch them.
            scene.CreateNode("Clones", g)->SetActive(false);
        }
        Node* center = scene.CreateNode("Center", root);
        Node* points = scene.CreateNode("Points", center);
        team_point = scene.CreateNode("TeamPoint", points);
        // Each marker gets its own position, (i, 0, -i), so a test can tell from coordinates alone
        // which marker a member was placed on. Marker 3, for example, sits at (3, 0, -3).
        for (int i = 0; i < MARKERS; ++i)
            scene.CreateNode("m" + std::to_string(i), team_point)->SetLocalPosition(Vec3(i, 0, -i));
        scene.CreateNode("AttackPoint", points);
        Node* rig = scene.CreateNode("Camera", center);
        start_pose = scene.CreateNode("Camera", scene.CreateNode("start_camera", rig));
        Node* r = scene.CreateNode("r", scene.CreateNode("t", rig));
        for (int i = 0; i < 3; ++i) {
            // The first pose has no number and the others count from 2, so index 2 is "Main
            // Camera3". Their heights are 10, 11 and 12, which tells the poses apart when the
            // active camera is compared with them.
            main_pose[i] = scene.CreateNode(i == 0 ? "Main Camera" : "Main Camera" + std::to_string(i + 1), r);
            main_pose[i]->SetLocalPosition(Vec3(0, 10 + i, -10));
        }
        active = scene.CreateNode("ActiveCamera", r);
        start_pose->SetLocalPosition(Vec3(0, 2, -4));

        data = root->AddComponent<RoadSceneData>();
        data->InitParam();
        data->team_slots.assign(MARKERS, nullptr);
        data->team_slots_tmp.assign(MARKERS, nullptr);
    }

    // Adds the member to the team list only, without giving it a slot. A test that wants it in the
    // formation fills the slot itself or lets SetPoint or UpdateTeamMembers do it.
    TeamMember* AddMember(STATE state, const Vec3& pos = Vec3(0.0f)) {
        Node* n = scene.CreateNode("member", data->member_clones);
        n->SetPosition(pos);
        auto* m = n->AddComponent<TeamMember>();
        m->stateMachine.SetState(state);
        data->team_members.push_back(m);
        return m;
    }
    // Members in slots 0 .. count-1, running.
    std::vector<TeamMember*> FillSlots(int count) {
        // Slots are written directly rather than through SetPoint, so these members have no target
        // point yet. A target seen later must have come from the code under test.
        std::vector<TeamMember*> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(AddMember(STATE::MOVE));
            data->team_slots[i] = out.back();
        }
        return out;
    }
    // Doesn't enter the enemy in the data's enemy list or make it the boss; the caller does that
    // when the enemy has to be stepped. A null behaviour is fine for tests that never step it.
    Enemy* AddEnemy(std::unique_ptr<EnemyAI> ai) {
        Node* n = scene.CreateNode("enemy", data->enemy_clones);
        auto* e = n->AddComponent<Enemy>();
        e->enemyAI = std::move(ai);
        return e;
    }
    // A boss whose behaviour's end point (with its victory camera pose) is at `end_pos`.
    Enemy* AddBoss(const Vec3& end_pos) {
        // The concrete boss behaviour is filled in through this pointer before it is moved into
        // the enemy, since the local pointer is empty afterwards.
        auto ai = std::make_unique<EnemyAI_Boss>();
        Node* boss_node = scene.CreateNode("boss", data->enemy_clones);
        ai->end_center = scene.CreateNode("end_center", boss_node);
        ai->end_center->SetPosition(end_pos);
        win_pose = scene.CreateNode("Camera", ai->end_center);
        // An offset from the end point: with the end at (0, 0, 110) the victory pose stands at (0,
        // 4, 104).
        win_pose->SetLocalPosition(Vec3(0, 4, -6));
        auto* e = boss_node->AddComponent<Enemy>();
        e->enemyAI = std::move(ai);
        data->enemy_boss = e;
        return e;
    }
    // A road end piece with its arc nodes and boss camera poses.
    Node* AddRoadEnd(const Vec3& at) {
        // Also makes the new piece the current road end. An earlier one stays in the scene but is
        // no longer the one the data refers to.
        Node* end = scene.CreateNode("road_end", data->roads_clones);
        end->SetPosition(at);
        Node* pc = scene.CreateNode("PointCenter", end);
        // The distance from PointCenter to Point, 4 here, is the radius of the arc on which
        // SetupRoadEnd places the markers.
        scene.CreateNode("Point", pc)->SetLocalPosition(Vec3(0, 0, 4));
        scene.CreateNode("Camera_0", end)->SetLocalPosition(Vec3(5, 6, 7));
        scene.CreateNode("Camera_1", end)->SetLocalPosition(Vec3(-5, 8, 9));
        end->Find("Camera_1")->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
        data->road_end = end;
        return end;
    }
    // A straight course along +z from 0 to `length`.
    void StraightCourse(float length) {
        // Course time equals distance along the points, so on this course t = 10 is the point (0,
        // 0, 10). The key frame list is built from the points and has to be rebuilt whenever they
        // change.
        data->points = {Vec3(0, 0, 0), Vec3(0, 0, length)};
        data->point_frame_list = KeyFrameList::CreateFromPosList(data->points);
    }
    // Gives the first slot holding the member, or -1 when it is in none.
    int SlotOf(const TeamMember* m) const {
        for (int i = 0; i < static_cast<int>(data->team_slots.size()); ++i)
            if (data->team_slots[i] == m) return i;
        return -1;
    }

    // The scene owns every node. The pointers below only observe, and those to the markers go
    // stale once ClearData has run.
    engine::Scene scene;
    Node* root = nullptr;
    Node* team_point = nullptr;
    Node* start_pose = nullptr;
    Node* main_pose[3] = {};
    Node* active = nullptr;
    Node* win_pose = nullptr;
    RoadSceneData* data = nullptr;
};

}  // namespace

// ---- containers and teardown

TEST_F(RoadSceneDataTest, InitParamFindsNodesAndSwitchesContainers) {
    ASSERT_NE(data->center, nullptr);
    EXPECT_EQ(data->center_points, root->Find("Center/Points"));
    EXPECT_EQ(data->center_camera, root->Find("Center/Camera"));
    for (Node* src : {data->roads_sources, data->member_sources, data->weapons_sources, data->enemy_sources}) {
        ASSERT_NE(src, nullptr);
        EXPECT_FALSE(src->ActiveSelf());
    }
    for (Node* clones : {data->roads_clones, data->member_clones, data->weapons_clones, data->enemy_clones}) {
        ASSERT_NE(clones, nullptr);
        EXPECT_TRUE(clones->ActiveSelf());
    }
}

// The containers must count as empty straight after the call, before the frame ends, so that the
// next stage can be built in the same frame. The camera index is a choice that outlives a stage,
// while slot packing goes back to on.
TEST_F(RoadSceneDataTest, ClearDataEmptiesEverythingAtOnceButKeepsCameraChoice) {
    StraightCourse(100);
    FillSlots(3);
    AddEnemy(nullptr);
    AddBoss(Vec3(0, 0, 90));
    AddRoadEnd(Vec3(0, 0, 100));
    scene.CreateNode("spear", data->weapons_clones);
    data->b_slot_shift = false;
    data->camera_index = 2;

    data->ClearData();

    EXPECT_TRUE(data->points.empty());
    EXPECT_FALSE(data->point_frame_list.has_value());
    EXPECT_TRUE(data->team_members.empty());
    EXPECT_TRUE(data->team_slots.empty());
    EXPECT_TRUE(data->team_slots_tmp.empty());
    EXPECT_TRUE(data->enemies.empty());
    EXPECT_TRUE(data->weapons.empty());
    EXPECT_EQ(data->enemy_boss, nullptr);
    EXPECT_TRUE(data->b_slot_shift);
    EXPECT_EQ(data->camera_index, 2);
    for (Node* n : {data->roads_clones, data->member_clones, data->weapons_clones, data->enemy_clones, team_point})
        EXPECT_EQ(n->ChildCount(), 0) << n->Name();

    // The destroyed road end is not followed once its node is gone.
    scene.EndFrame();
    EXPECT_EQ(data->road_end.Get(), nullptr);
}

// ---- per-step order

TEST_F(RoadSceneDataTest, UpdateOneStepsMembersEnemiesBossThenMovesRig) {
    std::vector<std::string> log;
    std::vector<float> rig_x_seen;
    data->center_points->SetLocalPosition(Vec3(6, 0, 0));
    for (const char* name : {"m0", "m1"}) {
        TeamMember* m = AddMember(STATE::NONE);
        // The name is captured by value because the loop variable is gone by the time the action
        // runs; the log and the list of positions outlive the loop and are captured by reference.
        m->stateMachine.SetAction(99, [&, name] {
            log.push_back(name);
            rig_x_seen.push_back(data->center_camera->LocalPosition().x);
        });
        m->stateMachine.SetState(99);
    }
    for (const char* name : {"e0", "e1"}) data->enemies.push_back(AddEnemy(std::make_unique<SpyAI>(name, &log)));
    data->enemy_boss = AddEnemy(std::make_unique<SpyAI>("boss", &log));

    data->UpdateOne();
    EXPECT_EQ(log, (std::vector<std::string>{"m0", "m1", "e0", "e1", "boss"}));
    // Both members still see the rig at 0, which shows that it moves only after the members have
    // taken their step.
    EXPECT_EQ(rig_x_seen, (std::vector<float>{0.0f, 0.0f}));
    // The rig covers a fifth of the remaining distance to the steered point in each step: 0 + 0.2
    // * 6 = 1.2, then 1.2 + 0.2 * 4.8 = 2.16.
    EXPECT_NEAR(data->center_camera->LocalPosition().x, 1.2f, 1e-5f);

    data->UpdateOne();
    EXPECT_NEAR(data->center_camera->LocalPosition().x, 2.16f, 1e-5f);
}

// No boss was ever set here, and the camera rig is removed as well. Both are optional for a step,
// and the enemies must still be stepped.
TEST_F(RoadSceneDataTest, UpdateOneWithoutBossOrRigStepsTheRest) {
    std::vector<std::string> log;
    data->enemies.push_back(AddEnemy(std::make_unique<SpyAI>("e0", &log)));
    data->center_camera = nullptr;
    data->UpdateOne();
    EXPECT_EQ(log, (std::vector<std::string>{"e0"}));
}

TEST_F(RoadSceneDataTest, VisitorsStopAfterFirstFalse) {
    for (int i = 0; i < 4; ++i) {
        data->enemies.push_back(AddEnemy(nullptr));
        AddMember(STATE::MOVE);
    }
    int enemy_calls = 0;
    data->ForEachEnemy([&](Enemy* e) {
        ++enemy_calls;
        // False comes back for the second of four enemies, so exactly two calls are made: the one
        // that returns false still counts.
        return e != data->enemies[1];
    });
    EXPECT_EQ(enemy_calls, 2);

    int member_calls = 0;
    // The calls return true, true, false, so the fourth member is never visited.
    data->ForEachTeamMember([&](TeamMember*) { return ++member_calls < 3; });
    EXPECT_EQ(member_calls, 3);

    data->enemies.clear();
    // With an empty list the visitor must not be called at all, not even with null.
    data->ForEachEnemy([&](Enemy*) {
        ADD_FAILURE();
        return true;
    });
}

// ---- course centre

TEST_F(RoadSceneDataTest, UpdateCenterPlacesAndTurnsAlongCourse) {
    // Along +z to (0,0,20), then along +x to (20,0,20).
    data->points = {Vec3(0, 0, 0), Vec3(0, 0, 20), Vec3(20, 0, 20)};
    data->point_frame_list = KeyFrameList::CreateFromPosList(data->points);
    Node* center = data->center;

    // The centre is placed at t and turned towards the point at t + 10, so it starts to turn
    // before it reaches a corner.
    data->UpdateCenter(5);
    ExpectNear(center->Position(), Vec3(0, 0, 5));
    ExpectNear(center->Forward(), Vec3(0, 0, 1));

    data->UpdateCenter(15);   // t + 10 lies round the corner, at (5, 0, 20)
    ExpectNear(center->Position(), Vec3(0, 0, 15));
    ExpectNear(center->Forward(), glm::normalize(Vec3(5, 0, 5)));

    data->UpdateCenter(35);   // t + 10 beyond the last key: faces the last point
    ExpectNear(center->Position(), Vec3(15, 0, 20));
    ExpectNear(center->Forward(), Vec3(1, 0, 0));

    // The course is 40 long, so t = 60 and t = 70 both give the last point. The direction between
    // them has zero length and can't be normalised, so the previous facing has to stay.
    data->UpdateCenter(60);   // both past the end: same point, facing kept
    ExpectNear(center->Position(), Vec3(20, 0, 20));
    ExpectNear(center->Forward(), Vec3(1, 0, 0));
}

TEST_F(RoadSceneDataTest, AttackPointIsThirtyAheadOfSteeredPointOnGround) {
    Node* ground = scene.CreateNode("ground");
    ground->SetLayer(8);
    ground->SetPosition(Vec3(0, -2, 0));
    // The box is 0.1 thick and centred 0.05 below its node, which puts its top face exactly at the
    // node's height of -2.
    ground->AddComponent<engine::BoxCollider>(Vec3(0, -0.05f, 0), Vec3(200, 0.1f, 200));
    StraightCourse(100);
    data->center_points->SetLocalPosition(Vec3(3, 0, 0));

    data->UpdateCenter(10);
    // x = 3 comes from the steered point, z = 10 + 30 from the centre plus the lead, and y = -2
    // from the ground below rather than from the centre.
    ExpectNear(root->Find("Center/Points/AttackPoint")->Position(), Vec3(3, -2, 40));
}

// No points or key frames are set, so there is nothing to sample and the centre must keep the
// position it was given.
TEST_F(RoadSceneDataTest, UpdateCenterWithoutCourseIsInert) {
    data->center->SetPosition(Vec3(1, 2, 3));
    data->UpdateCenter(5);
    ExpectNear(data->center->Position(), Vec3(1, 2, 3));
}

// ---- road end arc and victory circle

TEST_F(RoadSceneDataTest, SetupRoadEndSpreadsOccupiedMarkersOnArc) {
    // Angles are measured from the direction PointCenter to Point and alternate outwards, negative
    // side first. With a step of 15 degrees the order is 0, -15, 15, -30, 30; an even count leaves
    // one member unpaired, as -42 is for twelve.
    struct Case {
        int n;
        std::vector<float> angles;   // degrees, in slot order
    };
    const Case cases[] = {
        {3, {0, -30, 30}},
        {7, {0, -15, 15, -30, 30, -45, 45}},
        {12, {0, -7, 7, -14, 14, -21, 21, -28, 28, -35, 35, -42}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.n);
        // The centre moves with each case, so markers left over from the previous case can't match
        // by accident.
        const Vec3 c(static_cast<float>(cs.n), 1, 50);   // PointCenter; Point is 4 ahead along +z
        data->team_slots.assign(MARKERS, nullptr);
        // Occupy every other slot, so markers of empty slots must be left alone.
        for (int k = 0; k < cs.n; ++k) data->team_slots[2 * k] = AddMember(STATE::MOVE);
        AddRoadEnd(c);
        // Slot 1 is empty in every case. Angles go to occupied slots in order, so slot 2 takes the
        // second angle and slot 1 uses none up.
        const Vec3 empty_before = team_point->Child(1)->Position();

        data->SetupRoadEnd();

        for (int k = 0; k < cs.n; ++k) {
            const float a = glm::radians(cs.angles[k]);
            ExpectNear(team_point->Child(2 * k)->Position(), c + Vec3(4 * std::sin(a), 0, 4 * std::cos(a)));
        }
        ExpectNear(team_point->Child(1)->Position(), empty_before);
    }
}

TEST_F(RoadSceneDataTest, SetupRoadEndKeepsLargestTeamApartWithinSpread) {
    FillSlots(MARKERS);
    AddRoadEnd(Vec3(0.0f));
    data->SetupRoadEnd();
    std::vector<float> angles;
    for (int i = 0; i < MARKERS; ++i) {
        const Vec3 p = team_point->Child(i)->Position();
        EXPECT_NEAR(glm::length(p), 4.0f, 1e-4f);
        angles.push_back(glm::degrees(std::atan2(p.x, p.z)));
    }
    // Slot order alternates between the two sides, so the angles are sorted before neighbours can
    // be compared.
    std::sort(angles.begin(), angles.end());
    EXPECT_GE(angles.front(), -80.5f);
    EXPECT_LE(angles.back(), 80.5f);
    for (int i = 1; i < MARKERS; ++i) EXPECT_GT(angles[i] - angles[i - 1], 3.0f);
}

TEST_F(RoadSceneDataTest, SetupWinRingsOccupiedMarkersAroundBossEndAtHeightZero) {
    // The end point is raised to 7 on purpose: the ring takes only its x and z, and the markers
    // must end up at height 0.
    const Vec3 e(5, 7, 80);
    AddBoss(e);
    for (int slot : {0, 3, 4, 9}) data->team_slots[slot] = AddMember(STATE::MOVE);

    data->SetupWin();

    float prev = 0.0f;
    for (int slot : {0, 3, 4, 9}) {
        const Vec3 p = team_point->Child(slot)->Position();
        EXPECT_NEAR(p.y, 0.0f, 1e-5f);
        const Vec3 v = p - Vec3(e.x, 0, e.z);
        EXPECT_NEAR(glm::length(v), 3.0f, 1e-4f);
        float angle = glm::degrees(std::atan2(v.x, v.z));
        // atan2 gives angles from -180 to 180. Adding a full turn whenever the value falls back
        // keeps the sequence rising: the third member, near 270, is read as -90 and becomes 270
        // again.
        if (angle < prev - 1.0f) angle += 360.0f;
        // Four members share the circle, so each is 360 / 4 = 90 degrees after the one before.
        // Each gap may vary by up to 4.5 degrees, so the exact angle isn't checked.
        EXPECT_NEAR(angle - prev, 90.0f, 4.5f + 1e-3f);
        prev = angle;
    }
}

// ---- formation

TEST_F(RoadSceneDataTest, FreeSlotIsLowestEmptyOrNone) {
    EXPECT_EQ(data->GetFreeSlotIndex(), 0);
    FillSlots(3);
    data->team_slots[1] = nullptr;
    EXPECT_EQ(data->GetFreeSlotIndex(), 1);
    // One member fills every slot, which is enough here because only empty or taken matters. The
    // result must then be -1, which SetPoint ignores.
    data->team_slots.assign(MARKERS, AddMember(STATE::MOVE));
    EXPECT_EQ(data->GetFreeSlotIndex(), -1);
}

TEST_F(RoadSceneDataTest, SetPointWiresMemberToMarker) {
    Node* attack = root->Find("Center/Points/AttackPoint");
    TeamMember* placed = AddMember(STATE::START, Vec3(50, 0, 50));
    // With true the member is moved onto its marker at once and keeps its state; with false it
    // keeps its position and is set to MOVE to run there.
    data->SetPoint(placed, 3, true);
    EXPECT_EQ(data->team_slots[3], placed);
    EXPECT_EQ(placed->target_point.Get(), team_point->Child(3));
    EXPECT_EQ(placed->attack_point.Get(), attack);
    EXPECT_EQ(placed->attack_interval, 30);
    ExpectNear(placed->GetNode()->Position(), team_point->Child(3)->Position());
    EXPECT_TRUE(placed->stateMachine.IsStateEq(STATE::START));   // placed, not sent running

    TeamMember* sent = AddMember(STATE::WAIT, Vec3(50, 0, 50));
    data->SetPoint(sent, 4, false);
    EXPECT_EQ(data->team_slots[4], sent);
    ExpectNear(sent->GetNode()->Position(), Vec3(50, 0, 50));
    EXPECT_TRUE(sent->stateMachine.IsStateEq(STATE::MOVE));

    // No slot to give: nothing happens.
    TeamMember* none = AddMember(STATE::WAIT);
    // -1 is what GetFreeSlotIndex returns for a full formation and 37 is one past the last slot.
    // Both must leave the member without a target and in its old state.
    data->SetPoint(none, -1, false);
    data->SetPoint(none, MARKERS, false);
    EXPECT_TRUE(none->stateMachine.IsStateEq(STATE::WAIT));
    EXPECT_EQ(none->target_point.Get(), nullptr);
}

// With slot 2 carried off, members 0, 1, 3 and 4 end in slots 0, 1, 2 and 3. With slots 0 and 3
// gone in one step, members 1, 2 and 4 end in 0, 1 and 2.
TEST_F(RoadSceneDataTest, PackingMovesRemainingMembersUpInOrder) {
    StraightCourse(100);
    struct Case {
        const char* name;
        std::vector<int> carried;   // slots whose members are carried off
        bool b_slot_shift;
    };
    const Case cases[] = {
        {"one", {2}, true},
        {"two in one step", {0, 3}, true},
        {"packing off", {2}, false},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // Members of the previous case would otherwise still be stepped along with the new ones.
        data->team_members.clear();
        data->team_slots.assign(MARKERS, nullptr);
        data->b_slot_shift = cs.b_slot_shift;
        std::vector<TeamMember*> members = FillSlots(5);
        // Starting from ATTACK makes the change visible: packing sets every remaining member to
        // MOVE, including those whose slot number stays the same.
        for (TeamMember* m : members) m->stateMachine.SetState(STATE::ATTACK);
        for (int s : cs.carried) members[s]->stateMachine.SetState(STATE::TAKE_AWAY);

        data->UpdateTeamMembers(0);

        if (!cs.b_slot_shift) {
            // With packing off even the carried member keeps its slot, so the gap isn't closed.
            for (int i = 0; i < 5; ++i) EXPECT_EQ(SlotOf(members[i]), i);
            EXPECT_TRUE(members[0]->stateMachine.IsStateEq(STATE::ATTACK));
            continue;
        }
        int next = 0;
        for (int i = 0; i < 5; ++i) {
            const bool carried = std::find(cs.carried.begin(), cs.carried.end(), i) != cs.carried.end();
            if (carried) {
                EXPECT_EQ(SlotOf(members[i]), -1);
                continue;
            }
            EXPECT_EQ(SlotOf(members[i]), next);
            EXPECT_EQ(members[i]->target_point.Get(), team_point->Child(next));
            EXPECT_TRUE(members[i]->stateMachine.IsStateEq(STATE::MOVE));
            ++next;
        }
        for (int i = next; i < MARKERS; ++i) EXPECT_EQ(data->team_slots[i], nullptr);
    }
}

// The limit is strict: with the centre at z = 10, an ally at 14.9 is 4.9 away and wakes, while one
// at exactly 15 or 5 doesn't. Distance to the side isn't counted.
TEST_F(RoadSceneDataTest, AlliesWakeWithinFiveUnitsOfCentreAlongZOnly) {
    StraightCourse(100);
    struct Case {
        Vec3 pos;
        bool b_wakes;
    };
    const Case cases[] = {
        {{0, 0, 14.9f}, true},
        {{0, 0, 5.1f}, true},
        {{30, 0, 12}, true},   // far to the side, but z is close
        {{0, 0, 15}, false},
        {{0, 0, 5}, false},
        {{0, 0, 40}, false},
    };
    std::vector<TeamMember*> allies;
    for (const Case& c : cases) allies.push_back(AddMember(STATE::HOLD, c.pos));
    TeamMember* runner = AddMember(STATE::MOVE, Vec3(0, 0, 10));

    // The test never calls UpdateCenter, so the z of 10 has to follow from the t passed here.
    data->UpdateTeamMembers(10);

    for (std::size_t i = 0; i < allies.size(); ++i) {
        SCOPED_TRACE(cases[i].pos.z);
        EXPECT_TRUE(allies[i]->stateMachine.IsStateEq(cases[i].b_wakes ? STATE::HOLD_OUT : STATE::HOLD));
    }
    EXPECT_TRUE(runner->stateMachine.IsStateEq(STATE::MOVE));
}

TEST_F(RoadSceneDataTest, WaitingAlliesJoinLowestFreeSlotsInListOrder) {
    StraightCourse(100);
    FillSlots(7);
    TeamMember* first = AddMember(STATE::WAIT);
    // Stands between the two waiting allies in the list and far ahead on the course. It must
    // neither wake nor use up a slot, so the second ally still gets slot 8.
    TeamMember* holding = AddMember(STATE::HOLD, Vec3(0, 0, 90));
    TeamMember* second = AddMember(STATE::WAIT);

    data->UpdateTeamMembers(0);

    EXPECT_EQ(SlotOf(first), 7);
    EXPECT_EQ(SlotOf(second), 8);
    EXPECT_EQ(SlotOf(holding), -1);
    EXPECT_TRUE(first->stateMachine.IsStateEq(STATE::MOVE));
    EXPECT_TRUE(second->stateMachine.IsStateEq(STATE::MOVE));
    EXPECT_EQ(second->target_point.Get(), team_point->Child(8));
}

TEST_F(RoadSceneDataTest, AllyWaitsWhileEverySlotIsTaken) {
    StraightCourse(100);
    FillSlots(MARKERS);
    TeamMember* ally = AddMember(STATE::WAIT);
    data->UpdateTeamMembers(0);
    EXPECT_EQ(SlotOf(ally), -1);
    EXPECT_TRUE(ally->stateMachine.IsStateEq(STATE::WAIT));

    data->team_slots[20]->stateMachine.SetState(STATE::TAKE_AWAY);
    // Packing has to run before allies join within the same call. The gap at 20 moves to the end
    // first, and the ally then finds 36 as the lowest free slot; the other way round it would take
    // 20.
    data->UpdateTeamMembers(0);
    EXPECT_EQ(SlotOf(ally), MARKERS - 1);   // packing closed the gap, the ally takes the end
    EXPECT_TRUE(ally->stateMachine.IsStateEq(STATE::MOVE));
}

// ---- cameras

TEST_F(RoadSceneDataTest, StartCameraBlendsStartToMainClamped) {
    // The two poses are a pitch of 0 and of 90 degrees, so the halfway camera pitches 45. Its
    // position is the mean of (0, 2, -4) and (0, 10, -10), which is (0, 6, -7).
    start_pose->SetLocalRotation(Quat(1, 0, 0, 0));
    main_pose[0]->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)));
    struct Case {
        float t;
        Vec3 pos;
        float pitch_deg;
    };
    const Case cases[] = {
        {0.5f, {0, 6, -7}, 45},
        {-1.0f, {0, 2, -4}, 0},
        {0.0f, {0, 2, -4}, 0},
        {1.0f, {0, 10, -10}, 90},
        {3.0f, {0, 10, -10}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        data->SetStartCamera(c.t);
        ExpectNear(active->Position(), c.pos);
        ExpectSameRotation(active->Rotation(), glm::angleAxis(glm::radians(c.pitch_deg), Vec3(1, 0, 0)));
    }
}

// A plain halfway blend of q and -q would cancel to zero. One of them has to change sign first,
// after which both ends are equal and the blend must give q.
TEST_F(RoadSceneDataTest, RotationBlendTakesShorterArc) {
    const Quat q = glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0));
    start_pose->SetLocalRotation(q);
    main_pose[0]->SetLocalRotation(-q);   // the same orientation, opposite sign
    data->SetStartCamera(0.5f);
    ExpectSameRotation(active->Rotation(), q);
}

TEST_F(RoadSceneDataTest, CameraIndexSelectsMainPose) {
    data->camera_index = 2;
    data->SetStartCamera(1);
    EXPECT_EQ(data->main_camera_path, "Camera/t/r/Main Camera3");
    ExpectNear(active->Position(), main_pose[2]->Position());

    data->camera_index = 1;
    // Moves the active camera away first, so that a ResetCamera that did nothing would be noticed.
    active->SetPosition(Vec3(0.0f));
    data->ResetCamera();
    ExpectNear(active->Position(), main_pose[1]->Position());

    // An index outside 0 to 2 leaves the last valid path in place, so the camera still has a pose
    // to use.
    data->camera_index = 5;   // out of range: the previous choice stays
    data->ResetCamera();
    EXPECT_EQ(data->main_camera_path, "Camera/t/r/Main Camera2");
    data->camera_index = -1;
    data->CheckMainCamera();
    EXPECT_EQ(data->main_camera_path, "Camera/t/r/Main Camera2");
    EXPECT_EQ(data->main_camera_num(), 3);
}

TEST_F(RoadSceneDataTest, PosesAreFollowedWhenTheyMove) {
    // This first call gives the camera code a chance to store the pose. After the centre and the
    // pose have moved, the second call must read the nodes afresh.
    data->ResetCamera();
    data->center->SetPosition(Vec3(0, 0, 25));   // the rig moves with the centre
    main_pose[0]->SetLocalRotation(glm::angleAxis(glm::radians(20.0f), Vec3(0, 1, 0)));
    data->ResetCamera();
    ExpectNear(active->Position(), main_pose[0]->Position());
    ExpectSameRotation(active->Rotation(), main_pose[0]->Rotation());
}

// Pair 0 goes from the main pose to Camera_0, pair 1 from Camera_0 to Camera_1, and pair 2 from
// Camera_1 to the victory pose at the boss's end point. Each pair starts where the one before it
// ends, so the camera doesn't jump between them.
TEST_F(RoadSceneDataTest, BossCamerasBlendTheirPosePairs) {
    Node* end = AddRoadEnd(Vec3(0, 0, 100));
    AddBoss(Vec3(0, 0, 110));
    Node* cam0 = end->Find("Camera_0");
    Node* cam1 = end->Find("Camera_1");

    data->SetBossCamera(1, 0);
    ExpectNear(active->Position(), cam0->Position());
    ExpectSameRotation(active->Rotation(), cam0->Rotation());

    data->SetBossCamera(0, 0);
    ExpectNear(active->Position(), main_pose[0]->Position());
    data->SetBossCamera(0, 0.5f);
    // Halfway between (0, 10, -10) and (5, 6, 107) is (2.5, 8, 48.5).
    ExpectNear(active->Position(), 0.5f * (main_pose[0]->Position() + cam0->Position()));
    data->SetBossCamera(1, 1);
    ExpectNear(active->Position(), cam1->Position());
    ExpectSameRotation(active->Rotation(), cam1->Rotation());
    // The blend value 2 is held at 1, so the camera stands exactly on the victory pose and doesn't
    // overshoot it.
    data->SetBossCamera(2, 2);
    ExpectNear(active->Position(), win_pose->Position());

    const Vec3 before = active->Position();
    data->SetBossCamera(3, 0.5f);   // no such pair
    ExpectNear(active->Position(), before);
}

TEST_F(RoadSceneDataTest, BossCameraFollowsTheNextStagesRoadEnd) {
    AddRoadEnd(Vec3(0, 0, 100));
    data->SetBossCamera(1, 0);
    data->ClearData();
    // The first road end is really destroyed here. A camera node remembered from the first call
    // would now be gone, so the second call must look it up under the new road end.
    scene.EndFrame();
    Node* next = AddRoadEnd(Vec3(0, 0, 300));
    data->SetBossCamera(1, 0);
    ExpectNear(active->Position(), next->Find("Camera_0")->Position());
}
