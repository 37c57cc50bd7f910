/*
 * Steps a TeamMember by hand through a small real scene and checks where it moves, which way it
 * turns, when it throws and what its nodes show. MemberWorld builds the scene; a test then puts
 * the member into a state, calls UpdateOne through Step and reads back positions, yaw, the
 * animator's state number and the switches of child nodes. Step drives the member alone, so a
 * thrown spear keeps its release pose unless the test updates the spears too. A state's counter is
 * 0 in the first step after the state is entered, so the n-th step sees counter n - 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "actors/Enemy.h"
#include "actors/EnemyAI.h"
#include "actors/Spear.h"
#include "actors/TeamMember.h"
#include "core/ColliderCallback.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "startup/DebugParams.h"
#include "startup/GlobalObject.h"

using engine::Quat;
using engine::Vec3;
using STATE = TeamMember::STATE;

namespace {

// Compares axis by axis, so a failure tells which component is off and by how much.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Yaw of a node's forward axis in degrees, from +z towards +x.
float YawDeg(const Vec3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

// Rotation about +y that YawDeg reads back: Yaw(90) turns a forward of +z into +x, and atan2(1, 0)
// is 90 degrees again.
Quat Yaw(float deg) { return glm::angleAxis(glm::radians(deg), Vec3(0, 1, 0)); }

// One member as the team generation makes it: "srt" holding a model with an animator and a
// hand node "spear_root" (somewhere below) holding the hand spear; "help" and "Pole"; five
// pooled spears; a ground slab, a main camera, a slot and an attack point.
struct MemberWorld {
    // The model name decides which start dance is played, and ground_y is the height of the slab's
    // top face.
    explicit MemberWorld(const std::string& model_name = "member_man", float ground_y = 0.0f) {
        engine::Node* ground = scene.CreateNode("ground");
        ground->SetLayer(8);
        ground->SetPosition(Vec3(0, ground_y, 0));
        // The box is 0.1 high and centred 0.05 below its node, so its top lies exactly at ground_y
        // and a grounded member's height can be compared with that number.
        ground->AddComponent<engine::BoxCollider>(Vec3(0, -0.05f, 0), Vec3(400, 0.1f, 400));

        camera = scene.CreateNode("Main Camera");
        camera->SetPosition(Vec3(0, 5, -10));
        camera->AddComponent<engine::Camera>()->SetMain();

        node = scene.CreateNode("team_member");
        member = node->AddComponent<TeamMember>();
        srt = node->CreateChild("srt");
        model = srt->CreateChild(model_name);
        model_anim = model->AddComponent<engine::Animator>();
        // The hand node sits three levels below the model, so a search through direct children
        // alone would not find it.
        hand = model->CreateChild("body")->CreateChild("arm")->CreateChild("spear_root");
        hand->SetLocalPosition(Vec3(0.3f, 1.2f, 0));
        hand_spear = hand->CreateChild("spear_model");
        help = node->CreateChild("help");
        // Off from the start, so a test that sees the sign on knows the member switched it on.
        help->SetActive(false);
        pole = node->CreateChild("Pole");
        pole_anim = pole->AddComponent<engine::Animator>();

        slot = scene.CreateNode("slot");
        attack_point = scene.CreateNode("AttackPoint");
        attack_point->SetPosition(Vec3(0, 0, 30));
        for (int i = 0; i < 5; ++i) {
            engine::Node* n = scene.CreateNode("Spear");
            // An inactive node marks a spear as idle in the pool, an active one as flying.
            n->SetActive(false);
            spears.push_back(n->AddComponent<Spear>());
        }
        // The pool has the same order as the spears vector, so spears[4] in a test is the last
        // entry the member can choose.
        member->spear_list.assign(spears.begin(), spears.end());
        member->target_point = slot;
        member->attack_point = attack_point;
        // Both calls come last, when the child nodes, the pool and the two targets exist, so
        // whatever they look up is already there.
        member->InitParam();
        member->ResetParam();
    }
    // Without this call the world has no DebugParams at all, and the member runs at its normal
    // pace.
    DebugParams* AddDebugParams() {
        engine::Node* n = scene.CreateNode("DebugParams");
        n->AddComponent<GlobalObject>();
        return n->AddComponent<DebugParams>();
    }
    Enemy* AddEnemy(const Vec3& at) {
        engine::Node* n = scene.CreateNode("boss");
        n->SetPosition(at);
        return n->AddComponent<Enemy>();
    }
    // Advances the member alone; spears, enemies and the scene's end of frame stay untouched.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) member->UpdateOne();
    }
    // Puts the member in MOVE at `at` with no throw pending.
    void Run(const Vec3& at) {
        node->SetPosition(at);
        member->StartMove();
        // Cleared after StartMove, so a test that wants a throw must set b_attack again after Run
        // or call StartAttack itself.
        member->b_attack = false;
    }
    int AnimState() const { return model_anim->GetInteger("state"); }
    STATE State() const { return static_cast<STATE>(member->stateMachine.CurrentState()); }
    // One flag for each pooled spear, in pool order, so a whole pool can be compared with an
    // expected list in a single check.
    std::vector<bool> Flying() const {
        std::vector<bool> out;
        for (Spear* s : spears) out.push_back(s->GetNode()->ActiveSelf());
        return out;
    }

    engine::Scene scene;
    engine::Node* camera = nullptr;
    engine::Node* node = nullptr;
    TeamMember* member = nullptr;
    engine::Node* srt = nullptr;
    engine::Node* model = nullptr;
    engine::Animator* model_anim = nullptr;
    engine::Node* hand = nullptr;
    engine::Node* hand_spear = nullptr;
    engine::Node* help = nullptr;
    engine::Node* pole = nullptr;
    engine::Animator* pole_anim = nullptr;
    engine::Node* slot = nullptr;
    engine::Node* attack_point = nullptr;
    std::vector<Spear*> spears;
};

}  // namespace

// Each row runs a single step from the origin towards a slot on the x axis. A warp needs a slot
// farther than warp_distance and no target enemy: 10.5 against 10 warps, exactly 10 runs. A run
// covers at most one step's length, so a slot at 0.05 is reached and not overshot.
TEST(TeamMemberTest, RunningStepWarpsOrRunsAtItsCappedSpeed) {
    struct Case {
        const char* name;
        float slot_x;
        bool b_enemy;
        int skip_frame;
        float skip_speed;
        float warp_distance;
        float speed_rate;
        float expected_x;
    };
    // Length of one running step at normal speed, about 0.067. Skip speed 2 makes it 0.133 and
    // speed rate 4 makes it 0.267.
    const float v = 1.0f / 15.0f;
    const Case cases[] = {
        {"far behind: warps onto the slot", 10.5f, false, 0, 1, 10, 1, 10.5f},
        {"far behind with a target enemy: runs", 10.5f, true, 0, 1, 10, 1, v},
        {"near: runs", 1.0f, false, 0, 1, 10, 1, v},
        {"exactly at the warp distance: runs", 10.0f, false, 0, 1, 10, 1, v},
        {"closer than one step: arrives", 0.05f, false, 0, 1, 10, 1, 0.05f},
        {"skipping: on the slot every step", 1.0f, false, 1, 1, 10, 1, 1.0f},
        {"skipping with a target enemy: runs", 1.0f, true, 1, 1, 10, 1, v},
        {"skip speed scales the run", 1.0f, false, 0, 2, 10, 1, 2 * v},
        {"boss beaten: no warp, four times as fast", 10.5f, false, 0, 1, 1000, 4, 4 * v},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemberWorld w;
        // Rows with skip_frame 0 and skip_speed 1 do without the debug node, which also covers a
        // member that finds none.
        if (c.skip_frame != 0 || c.skip_speed != 1) {
            DebugParams* params = w.AddDebugParams();
            params->skip_frame = c.skip_frame;
            params->skip_speed = c.skip_speed;
        }
        // The enemy's place does not matter here; having a target is what rules out the warp and
        // the skip to the slot.
        if (c.b_enemy) w.member->target_enemy = w.AddEnemy(Vec3(0, 0, 20));
        w.member->warp_distance = c.warp_distance;
        w.member->speed_rate = c.speed_rate;
        w.slot->SetPosition(Vec3(c.slot_x, 0, 0));
        w.Run(Vec3(0, 0, 0));
        w.Step();
        // Checks y and z as well, so a step that drifts off the line to the slot fails.
        ExpectNear(w.node->Position(), Vec3(c.expected_x, 0, 0));
    }
}

// Ten steps of 1/15 cover at most 0.67 of the 3 units to the slot, so 0.3 is a loose bound that
// shows progress while the height must stay exactly on the slab.
TEST(TeamMemberTest, KeepsToTheGroundWhileRunning) {
    MemberWorld w("member_man", 2.0f);
    w.slot->SetPosition(Vec3(0, 5, 3));   // the marker floats: the member stays on the ground
    w.Run(Vec3(0, 2, 0));
    w.Step(10);
    EXPECT_FLOAT_EQ(w.node->Position().y, 2.0f);
    EXPECT_GT(w.node->Position().z, 0.3f);
}

// Each step halves the angle still to go. For the slot at (-5, 0, -5) the bearing is -135 degrees:
// the first step turns to -67.5, the second adds half of the remaining 67.5 and gives -101.25.
// Running straight at the slot does not change its bearing, so the numbers hold for both steps.
TEST(TeamMemberTest, TurnsHalfWayTowardsTheSlotOrTowardsPlusZ) {
    struct Case {
        const char* name;
        float start_yaw;
        Vec3 slot;
        float yaw_after_1, yaw_after_2;
    };
    const Case cases[] = {
        // Within 0.01 of the slot the member does not look at it: it turns back to +z.
        {"on the slot", 90, {0.005f, 0, 0}, 45, 22.5f},
        {"slot to the right", 0, {5, 0, 0}, 45, 67.5f},
        {"slot behind to the left", 0, {-5, 0, -5}, -67.5f, -101.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemberWorld w;
        w.Run(Vec3(0, 0, 0));
        // Set after Run, so the start yaw is the one the first step turns from.
        w.node->SetRotation(Yaw(c.start_yaw));
        w.slot->SetPosition(c.slot);
        w.Step();
        EXPECT_NEAR(YawDeg(w.node->Forward()), c.yaw_after_1, 0.5f);
        w.Step();
        EXPECT_NEAR(YawDeg(w.node->Forward()), c.yaw_after_2, 0.5f);
    }
}

// The enemy lies at a bearing of 90 degrees. Halving the angle would give 45 in the first step, so
// the upper bound tells this gentler turn from the one towards a slot.
TEST(TeamMemberTest, WithATargetEnemyTurnsSmoothlyToFaceIt) {
    MemberWorld w;
    w.member->target_enemy = w.AddEnemy(Vec3(20, 0, 0));
    w.Run(Vec3(0, 0, 0));
    // The slot lies under the member, which therefore stays in place and keeps the enemy's bearing
    // at 90 through the 61 steps.
    w.slot->SetPosition(Vec3(0, 0, 0));
    w.Step();
    const float first = YawDeg(w.node->Forward());
    EXPECT_GT(first, 5.0f);
    EXPECT_LT(first, 45.0f);
    w.Step(60);
    EXPECT_NEAR(YawDeg(w.node->Forward()), 90.0f, 0.5f);
}

// From 3 the countdown goes 2, 1, 0, and the step that reaches 0 enters ATTACK. The throw itself
// starts one step later with counter 0: the throwing animation lasts through counter 6, the
// release comes at 7, and at 10 the hand spear is back and the state is MOVE.
TEST(TeamMemberTest, ThrowCycleHidesTheHandSpearAndReleasesOnTheEighthStep) {
    MemberWorld w;
    w.Run(Vec3(0, 0, 0));
    w.slot->SetPosition(Vec3(0, 0, 0));
    w.member->b_attack = true;
    w.member->attack_interval = 3;
    w.Step(2);
    EXPECT_EQ(w.State(), STATE::MOVE);
    EXPECT_EQ(w.member->attack_interval, 1);
    w.Step();   // the countdown reaches 0
    EXPECT_EQ(w.State(), STATE::ATTACK);
    // The next interval is drawn on entering ATTACK, from 30 to 39 steps.
    EXPECT_GE(w.member->attack_interval, 30);
    EXPECT_LE(w.member->attack_interval, 39);
    // Entering ATTACK does not hide the hand spear yet; the state's first own step does.
    EXPECT_TRUE(w.hand_spear->ActiveSelf());

    for (int counter = 0; counter <= 10; ++counter) {
        SCOPED_TRACE(counter);
        w.Step();
        EXPECT_EQ(w.hand_spear->ActiveSelf(), counter == 10);
        EXPECT_EQ(w.AnimState(), counter < 7 ? 20 : 0);
        EXPECT_EQ(w.spears[4]->GetNode()->ActiveSelf(), counter >= 7);
        EXPECT_EQ(w.State(), counter < 10 ? STATE::ATTACK : STATE::MOVE);
    }
    // The thrown spear left the hand towards the attack point.
    Spear* thrown = w.spears[4];
    // The spears are not updated in this test, so three steps after the release the spear still
    // has the progress, place and direction it was given at counter 7.
    EXPECT_FLOAT_EQ(thrown->move_t, 0.0f);
    ExpectNear(thrown->GetNode()->Position(), w.hand->Position());
    ExpectNear(thrown->GetNode()->Forward(), glm::normalize(Vec3(0, 0, 30) - w.hand->Position()));
    const std::vector<bool> flying = w.Flying();
    EXPECT_EQ(std::count(flying.begin(), flying.end(), true), 1);
}

// The pool is searched for the last idle entry, so with indices 1 and 3 idle the spear at 3 flies.
// With none idle the throw is dropped, yet the cycle runs to its end, so a full pool cannot leave
// a member stuck in ATTACK.
TEST(TeamMemberTest, ReleaseTakesTheLastIdleSpearOrSkipsTheThrow) {
    struct Case {
        const char* name;
        std::vector<bool> flying_before;
        int thrown;   // -1: none
    };
    const Case cases[] = {
        {"only B and D idle", {true, false, true, false, true}, 3},
        {"only A idle", {false, true, true, true, true}, 0},
        {"all idle", {false, false, false, false, false}, 4},
        {"all flying", {true, true, true, true, true}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemberWorld w;
        w.Run(Vec3(0, 0, 0));
        w.slot->SetPosition(Vec3(0, 0, 0));
        // Switching the nodes by hand leaves move_t at -1, so a move_t of 0 afterwards marks the
        // one spear that was really thrown.
        for (std::size_t i = 0; i < 5; ++i) w.spears[i]->GetNode()->SetActive(c.flying_before[i]);
        w.member->StartAttack();
        w.Step(8);   // counters 0..7
        std::vector<bool> expected = c.flying_before;
        if (c.thrown >= 0) expected[static_cast<std::size_t>(c.thrown)] = true;
        EXPECT_EQ(w.Flying(), expected);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(w.spears[i]->move_t, static_cast<int>(i) == c.thrown ? 0.0f : -1.0f);
        w.Step(3);   // the cycle goes on either way
        EXPECT_EQ(w.State(), STATE::MOVE);
        EXPECT_TRUE(w.hand_spear->ActiveSelf());
    }
}

// The weak point is searched through the enemy's whole tree at the throw. At (4, 3, 0) below an
// enemy standing at (0, 0, 12) it gives the aim (4, 3, 12); without such a node target_week_point
// stays null and the aim is the enemy's own position.
TEST(TeamMemberTest, AimsAtTheTargetEnemysWeakPoint) {
    struct Case {
        const char* name;
        bool b_week_point;
        Vec3 aim;
    };
    const Case cases[] = {
        {"weak point deep in the enemy's tree", true, {4, 3, 12}},
        {"no weak point: the enemy itself", false, {0, 0, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemberWorld w;
        Enemy* enemy = w.AddEnemy(Vec3(0, 0, 12));
        engine::Node* week = nullptr;
        if (c.b_week_point) {
            week = enemy->GetNode()->CreateChild("srt")->CreateChild("week_point");
            week->SetLocalPosition(Vec3(4, 3, 0));
        }
        w.member->target_enemy = enemy;
        w.Run(Vec3(0, 0, 0));
        w.slot->SetPosition(Vec3(0, 0, 0));
        w.member->StartAttack();
        w.Step(8);
        EXPECT_EQ(w.member->target_week_point, week);
        Spear* thrown = w.spears[4];
        ASSERT_TRUE(thrown->GetNode()->ActiveSelf());
        // Measured from the spear's actual release place, because the turning member carries its
        // hand along.
        const Vec3 from = thrown->GetNode()->Position();
        ExpectNear(thrown->GetNode()->Forward(), glm::normalize(c.aim - from));
    }
}

// The interval is held, not reset, while b_attack is false: after 50 idle steps it is still 5,
// four attacking steps bring it to 1, and the fifth enters ATTACK.
TEST(TeamMemberTest, CountdownStandsStillWhileNotAttacking) {
    MemberWorld w;
    w.Run(Vec3(0, 0, 0));
    w.slot->SetPosition(Vec3(0, 0, 0));
    w.member->attack_interval = 5;
    w.member->b_attack = false;
    w.Step(50);
    EXPECT_EQ(w.member->attack_interval, 5);
    EXPECT_EQ(w.State(), STATE::MOVE);
    w.member->b_attack = true;
    w.Step(4);
    EXPECT_EQ(w.State(), STATE::MOVE);
    w.Step();
    EXPECT_EQ(w.State(), STATE::ATTACK);
}

TEST(TeamMemberTest, StartAttackActsOnlyInMove) {
    for (STATE s : {STATE::NONE, STATE::START, STATE::HOLD, STATE::HOLD_OUT, STATE::WAIT, STATE::MOVE, STATE::ATTACK,
                    STATE::TAKE_AWAY, STATE::WIN_DANCE}) {
        SCOPED_TRACE(TeamMember::StateName(s));
        MemberWorld w;
        // Forces the state directly, so each one can be tested without playing through the steps
        // that lead to it.
        w.member->stateMachine.SetState(s);
        w.member->StartAttack();
        EXPECT_EQ(w.State(), s == STATE::MOVE ? STATE::ATTACK : s);
    }
}

// The ally hangs 1.5 above the ground, here at 2 + 1.5 = 3.5. While climbing down it keeps that
// height up to counter 30 and then sinks evenly until counter 60: at 45 it is 1.5 * 15 / 30 =
// 0.75, at 59 it is 0.05.
TEST(TeamMemberTest, WaitingAllyHangsOnItsPoleAndClimbsDown) {
    MemberWorld w("member_man", 2.0f);   // ground at 2
    // Switched off first, so the check below proves that StartHold shows the pole.
    w.pole->SetActive(false);
    w.node->SetPosition(Vec3(3, 2, 0));
    w.member->StartHold();
    EXPECT_TRUE(w.pole->ActiveSelf());
    w.Step(5);
    EXPECT_EQ(w.AnimState(), 10);
    EXPECT_FLOAT_EQ(w.node->Position().y, 3.5f);
    EXPECT_TRUE(w.help->ActiveSelf());   // near the camera

    w.member->stateMachine.SetState(STATE::HOLD_OUT);
    struct Expect {
        int counter;
        float height;
    };
    const Expect heights[] = {{0, 1.5f}, {29, 1.5f}, {30, 1.5f}, {45, 0.75f}, {59, 0.05f}, {60, 0.0f}};
    // Starts one below 0 because the first step after SetState runs with counter 0.
    int counter = -1;
    for (const Expect& e : heights) {
        SCOPED_TRACE(e.counter);
        while (counter < e.counter) {
            w.Step();
            ++counter;
        }
        EXPECT_NEAR(w.node->Position().y, 2.0f + e.height, 1e-4f);
        EXPECT_TRUE(w.pole_anim->GetBool("out"));
        EXPECT_FALSE(w.help->ActiveSelf());
        EXPECT_EQ(w.pole->ActiveSelf(), e.counter < 60);
        EXPECT_EQ(w.State(), e.counter < 60 ? STATE::HOLD_OUT : STATE::WAIT);
    }
    EXPECT_TRUE(w.member->IsActiveState());   // WAIT counts as fighting
    w.member->StartMove();
    EXPECT_EQ(w.State(), STATE::MOVE);
    EXPECT_FALSE(w.pole->ActiveSelf());
}

// Beyond 35 from the camera the model is switched off and the state machine rests. The sign is set
// by the holding state, so it keeps its last value meanwhile: off after the first far steps, still
// on after the last one.
TEST(TeamMemberTest, FarMembersAreSwitchedOffAndComeBackInTheSameStep) {
    MemberWorld w;
    w.node->SetPosition(Vec3(0, 0, 0));
    w.member->StartHold();
    w.camera->SetPosition(Vec3(0, 0, -40));
    w.Step(3);
    EXPECT_FALSE(w.srt->ActiveSelf());
    EXPECT_NE(w.AnimState(), 10);   // the state machine did not run
    // Without the state machine the ally is not lifted to its hanging height of 1.5.
    EXPECT_FLOAT_EQ(w.node->Position().y, 0.0f);
    EXPECT_FALSE(w.help->ActiveSelf());

    w.camera->SetPosition(Vec3(0, 1.5f, -20));
    w.Step();
    EXPECT_TRUE(w.srt->ActiveSelf());
    EXPECT_TRUE(w.help->ActiveSelf());
    EXPECT_EQ(w.AnimState(), 10);
    // The three far steps were not counted, so the hold resumes with its first counter and not in
    // the middle.
    EXPECT_EQ(w.member->stateMachine.CurrentCounter(), 1);

    w.camera->SetPosition(Vec3(0, 1.5f, -34.5f));   // still near enough for the sign...
    w.Step();
    EXPECT_TRUE(w.help->ActiveSelf());
    w.camera->SetPosition(Vec3(0, 1.5f, -36));   // ...now far: switched off, sign untouched
    w.Step();
    EXPECT_FALSE(w.srt->ActiveSelf());
    EXPECT_TRUE(w.help->ActiveSelf());
}

// Switching off needs more than 35 and switching on needs less, so a model that was on stays on at
// the limit itself.
TEST(TeamMemberTest, ExactlyAtTheFarLimitTheModelKeepsItsSwitchButTheSignGoesOff) {
    for (bool b_start_far : {false, true}) {
        SCOPED_TRACE(b_start_far);
        MemberWorld w;
        w.node->SetPosition(Vec3(0, 0, 0));
        w.member->StartHold();
        w.camera->SetPosition(Vec3(0, 1.5f, b_start_far ? -50.0f : 0.0f));
        w.Step();
        EXPECT_EQ(w.help->ActiveSelf(), !b_start_far);
        w.camera->SetPosition(Vec3(0, 1.5f, -35));   // 35 from an ally hanging at 1.5
        w.Step(3);
        EXPECT_EQ(w.srt->ActiveSelf(), !b_start_far);
        EXPECT_FALSE(w.help->ActiveSelf());   // the sign shows only closer than 35
    }
}

// The lock comes in the middle of a throw, at counter 1, and must end it. From then on the member
// copies the carrier's position and yaw each step, without being pulled down to the slab at 0.
TEST(TeamMemberTest, TakenAwayMemberFollowsItsCarrierForGood) {
    MemberWorld w("member_man", 0.0f);
    w.Run(Vec3(0, 0, 0));
    w.member->b_attack = true;
    w.member->StartAttack();
    w.Step(2);
    engine::Node* carrier = w.scene.CreateNode("lock_target");
    carrier->SetPosition(Vec3(2, 3, 6));
    carrier->SetRotation(Yaw(150));
    w.member->SetLock(carrier);
    EXPECT_TRUE(w.member->IsTakeAway());
    EXPECT_FALSE(w.member->IsActiveState());
    for (int i = 0; i < 3; ++i) {
        carrier->SetPosition(carrier->Position() + Vec3(0, 0.5f, 1));
        w.Step();
        ExpectNear(w.node->Position(), carrier->Position());   // no drop to the ground
        EXPECT_NEAR(YawDeg(w.node->Forward()), 150.0f, 0.01f);
    }
    // Longer than a full countdown and throw, so b_attack, which is still true, would have had
    // time to show an effect.
    w.Step(60);
    EXPECT_EQ(w.State(), STATE::TAKE_AWAY);
}

// The name is searched for the exact letters "woman" anywhere in it and with case respected, so
// "superwomanly" matches while "Woman" and "wo_man" do not.
TEST(TeamMemberTest, StartDanceDependsOnWomanInTheModelName) {
    struct Case {
        const char* model;
        int anim;
    };
    const Case cases[] = {
        {"woman", 201}, {"member_woman_02", 201}, {"superwomanly", 201},
        {"member_man", 202}, {"Woman", 202}, {"wo_man", 202},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        MemberWorld w(c.model);
        w.member->SetStateStart();
        EXPECT_TRUE(w.member->IsStart());
        w.Step();
        EXPECT_EQ(w.AnimState(), c.anim);
    }
}

// Each SetStateWin draws a dance number from 101 to 110. More than three different ones in 40
// draws is a loose bound that still catches a fixed choice.
TEST(TeamMemberTest, WinDanceDrawsADanceAndTurnsTheModelToTheLookPointLevel) {
    MemberWorld w;
    w.Run(Vec3(0, 0, 0));
    std::set<int> dances;
    for (int i = 0; i < 40; ++i) {
        w.member->SetStateWin();
        w.Step();
        dances.insert(w.AnimState());
    }
    // The set is sorted, so its first and last entries are the smallest and largest number drawn.
    EXPECT_GE(*dances.begin(), 101);
    EXPECT_LE(*dances.rbegin(), 110);
    EXPECT_GT(dances.size(), 3u);

    // The draws above may have turned the model, so it goes back to facing +z before the turn is
    // measured.
    w.srt->SetLocalRotation(Quat(1, 0, 0, 0));
    w.member->win_look_pos = Vec3(5, 10, 0);
    w.member->SetStateWin();
    w.Step();
    // With the look point brought down to the member's height the model turns about the vertical
    // axis alone and does not tilt up towards 10.
    EXPECT_FLOAT_EQ(w.member->win_look_pos.y, 0.0f);   // replaced by the member's own height
    const float first = YawDeg(w.srt->Forward());
    EXPECT_GT(first, 5.0f);
    EXPECT_LT(first, 45.0f);
    w.Step(60);
    ExpectNear(w.srt->Forward(), Vec3(1, 0, 0), 1e-3f);
    ExpectNear(w.node->Position(), Vec3(0, 0, 0));   // dancers stay put
    EXPECT_EQ(w.State(), STATE::WIN_DANCE);
}

// The fraction is counted from +z and not from the current yaw. Starting at -30 with the camera at
// 90, a half gives 45, where a blend from the current yaw would give 30. The camera's height of 5
// is ignored.
TEST(TeamMemberTest, LookCameraTurnsLevelTowardsTheCameraByAFraction) {
    struct Case {
        float t;
        float yaw;
    };
    const Case cases[] = {{1.0f, 90.0f}, {0.5f, 45.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        MemberWorld w;
        w.camera->SetPosition(Vec3(10, 5, 0));
        w.node->SetRotation(Yaw(-30));
        w.member->LookCamera(c.t);
        EXPECT_NEAR(YawDeg(w.node->Forward()), c.yaw, 0.5f);
        EXPECT_NEAR(w.node->Forward().y, 0.0f, 1e-4f);
    }
}

// The copy must hold its own srt and node, while the slot outside the copied tree still serves as
// its target.
TEST(TeamMemberTest, ACloneActsOnItsOwnNodes) {
    MemberWorld w;
    w.Run(Vec3(0, 0, 0));
    w.slot->SetPosition(Vec3(0, 0, 5));
    engine::Node* copy_node = w.node->Clone(nullptr);
    auto* copy = copy_node->GetComponent<TeamMember>();
    ASSERT_NE(copy, nullptr);
    copy->UpdateOne();
    EXPECT_GT(copy_node->Position().z, 0.0f);
    EXPECT_FLOAT_EQ(w.node->Position().z, 0.0f);

    w.camera->SetPosition(Vec3(0, 0, -100));   // both far: each switches off its own model
    copy->UpdateOne();
    EXPECT_FALSE(copy_node->Find("srt")->ActiveSelf());
    // Only the copy was stepped, so the original's model would be off only if the copy had reached
    // into the wrong tree.
    EXPECT_TRUE(w.srt->ActiveSelf());
}

TEST(TeamMemberTest, ASpearThrownAtTheAttackPointCostsAnEnemyInItsPathOneHitPoint) {
    MemberWorld w;
    Enemy* enemy = w.AddEnemy(Vec3(0, 0, 12));
    engine::Node* body = enemy->GetNode()->CreateChild("collision")->CreateChild("body");
    body->SetLayer(9);
    body->SetLocalPosition(Vec3(0, 1.5f, 0));
    body->AddComponent<engine::SphereCollider>(Vec3(0.0f), 0.8f);
    body->AddComponent<ColliderCallback>();
    enemy->enemyAI = std::make_unique<EnemyAI>();
    enemy->InitParam();
    // Read after InitParam, so it is the full value that the hit is taken from.
    const int hp = enemy->hit_point;

    w.Run(Vec3(0, 0, 0));
    w.slot->SetPosition(Vec3(0, 0, 0));
    w.member->b_attack = true;
    // The first step brings 1 to 0, so counter 7 falls in step 9 and the cycle ends in step 12. An
    // interval of at least 30 then runs out in step 42 at the earliest, which puts the next
    // release in step 50. The 48 steps thus hold one throw, and exactly one hit point can be lost.
    w.member->attack_interval = 1;
    // As the stage steps them: the member first, then its spears. The release comes in step 9;
    // the next throw not before step 50.
    for (int i = 0; i < 48; ++i) {
        w.member->UpdateOne();
        for (Spear* s : w.spears) s->UpdateOne();
    }
    EXPECT_EQ(enemy->hit_point, hp - 1);
    EXPECT_FALSE(w.spears[4]->GetNode()->ActiveSelf());
    EXPECT_LT(w.spears[4]->move_t, 15.0f);   // stopped at the enemy, not at the end of the throw
}

// The member's references to the enemy and its weak point must turn false once the nodes are gone,
// so that later steps treat the enemy as absent.
TEST(TeamMemberTest, ReferencesToDestroyedActorsReadAsGone) {
    MemberWorld w;
    w.Run(Vec3(0, 0, 0));
    w.member->b_attack = true;
    w.member->attack_interval = 1;
    Enemy* enemy = w.AddEnemy(Vec3(0, 0, 8));
    engine::Node* week = enemy->GetNode()->CreateChild("week_point");
    w.member->target_enemy = enemy;
    w.Step(10);   // a throw at the enemy caches its weak point
    ASSERT_TRUE(w.member->target_enemy);
    ASSERT_EQ(w.member->target_week_point.Get(), week);

    enemy->GetNode()->Destroy();
    // Completes the destruction before the references are read.
    w.scene.EndFrame();
    EXPECT_FALSE(w.member->target_enemy);
    EXPECT_FALSE(w.member->target_week_point);
    w.slot->SetPosition(Vec3(0, 0, 50));   // no enemy in the way: a far slot warps again
    // Thirty running steps would cover just 2 units, so standing at 50 proves the warp.
    w.Step(30);
    ExpectNear(w.node->Position(), Vec3(0, 0, 50));
}

// Losing the carrier does not release the member: it keeps the last copied position and remains in
// TAKE_AWAY.
TEST(TeamMemberTest, ACarriedMemberWhoseCarrierIsGoneStaysWhereItWas) {
    MemberWorld w;
    engine::Node* carrier = w.scene.CreateNode("carrier");
    carrier->SetPosition(Vec3(2, 0, 3));
    w.member->SetLock(carrier);
    w.Step();
    ExpectNear(w.node->Position(), Vec3(2, 0, 3));
    carrier->Destroy();
    w.scene.EndFrame();
    w.Step(3);
    ExpectNear(w.node->Position(), Vec3(2, 0, 3));
    EXPECT_TRUE(w.member->IsTakeAway());
}
