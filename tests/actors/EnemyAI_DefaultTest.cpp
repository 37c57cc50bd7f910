/*
 * Checks the ordinary enemy's behaviour from standing idle through the charge to either carrying a
 * member off or being defeated. CheckAction makes the decisions that depend on the team: whom to
 * charge and whom to seize. UpdateOne then moves the enemy, writes its animation and notices a
 * lost target or spent hit points. Tests call the two separately when the state right after a
 * decision matters, and through Tick otherwise. Table-driven tests build a fresh EnemyFixture for
 * each case so that no state carries over, while the debug parameters stay in the shared one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "EnemyFixture.h"
#include "actors/EnemyAI_Default.h"
#include "startup/DebugParams.h"
#include "startup/GlobalObject.h"

using engine::Vec3;
using STATE = EnemyAI_Default::STATE;
using MSTATE = TeamMember::STATE;

namespace {

class EnemyAI_DefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The behaviour's debug settings are looked up through DebugParams::Find, so the component
        // must exist before a test changes skip_speed or b_not_fail. The assertion makes sure that
        // the instance found is the one the tests write to.
        engine::Node* dp = f.scene.CreateNode("DebugParams");
        dp->AddComponent<GlobalObject>();
        params = dp->AddComponent<DebugParams>();
        ASSERT_EQ(DebugParams::Find(), params);

        auto owned = std::make_unique<EnemyAI_Default>();
        ai = owned.get();
        // Counts the calls as well as keeping the enemy passed, so a test can tell a single report
        // from a repeated one.
        ai->callback_meet = [this](Enemy* e) {
            ++meets;
            met = e;
        };
        f.enemy->enemyAI = std::move(owned);
        f.enemy->InitParam();
    }
    TeamMember* Add(MSTATE state, const Vec3& pos) {
        TeamMember* tm = f.AddMember(state, pos);
        team.push_back(tm);
        return tm;
    }
    // The stage's order within one logic update: decisions, then the actor's step.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Because the decision comes first, a charge that begins in CheckAction already moves
            // the enemy in the same tick.
            f.enemy->CheckAction(team);
            f.enemy->UpdateOne();
        }
    }
    EnemyFixture f;
    DebugParams* params = nullptr;
    EnemyAI_Default* ai = nullptr;
    std::vector<TeamMember*> team;
    int meets = 0;
    Enemy* met = nullptr;
};

}  // namespace

TEST_F(EnemyAI_DefaultTest, StandsIdleUntilAnActiveMemberIsWithinThirty) {
    struct Case {
        MSTATE member_state;
        float distance;
        STATE expected;
    };
    // The limit is strict: 29.9 starts a charge and 30.0 does not. Members on HOLD or already
    // carried off do not start one, however near they are.
    const Case cases[] = {
        {MSTATE::WAIT, 29.9f, STATE::ATTACK},
        {MSTATE::WAIT, 30.0f, STATE::STAY},
        {MSTATE::MOVE, 10.0f, STATE::ATTACK},
        {MSTATE::ATTACK, 10.0f, STATE::ATTACK},
        {MSTATE::HOLD, 5.0f, STATE::STAY},
        {MSTATE::TAKE_AWAY, 5.0f, STATE::STAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.member_state) << " at " << c.distance);
        EnemyFixture g;
        auto* a = new EnemyAI_Default();
        g.enemy->enemyAI.reset(a);
        g.enemy->InitParam();
        g.node->SetPosition(Vec3(0, 0, 5));
        // The enemy stands at z = 5, so a distance of 29.9 puts the member at z = -24.9.
        std::vector<TeamMember*> list{g.AddMember(c.member_state, Vec3(0, 0, 5 - c.distance))};
        g.enemy->UpdateOne();
        EXPECT_EQ(g.AnimState(), 0);
        EXPECT_EQ(g.enemy->debug_text, "STAY");
        g.enemy->CheckAction(list);
        // The new state can be read straight after CheckAction, with no step in between.
        EXPECT_EQ(a->GetState(), c.expected);
    }
}

TEST_F(EnemyAI_DefaultTest, EarliestOfEquallyNearMembersBecomesTarget) {
    Add(MSTATE::HOLD, Vec3(0, 0, 1));   // nearer but not fighting
    // Both fighting members are exactly 5 away (3-4-5 triangles), so only their order in the list
    // decides. A later member must be strictly nearer to replace an earlier one.
    TeamMember* first = Add(MSTATE::MOVE, Vec3(3, 0, 4));
    Add(MSTATE::MOVE, Vec3(-3, 0, -4));
    f.enemy->CheckAction(team);
    EXPECT_EQ(ai->GetAttackTarget(), first);
}

TEST_F(EnemyAI_DefaultTest, ChargeKeepsItsFirstDirectionAndScalesWithSkipSpeed) {
    for (float skip : {1.0f, 8.0f}) {
        SCOPED_TRACE(skip);
        EnemyFixture g;
        auto* a = new EnemyAI_Default();
        g.enemy->enemyAI.reset(a);
        g.enemy->InitParam();
        // The enemy belongs to another scene than params, yet the setting reaches it, because the
        // lookup is not tied to a scene.
        params->skip_speed = skip;
        g.node->SetPosition(Vec3(0, 0, 10));
        TeamMember* tm = g.AddMember(MSTATE::MOVE, Vec3(6, 3, 2));   // height does not steer
        std::vector<TeamMember*> list{tm};
        g.enemy->CheckAction(list);
        g.enemy->UpdateOne();
        EXPECT_EQ(a->GetState(), STATE::ATTACK);
        EXPECT_EQ(g.AnimState(), 10);
        EXPECT_EQ(g.enemy->debug_text, "ATTACK");
        // The offset (6, 3, -8) loses its height and becomes (6, 0, -8), of length 10, which gives
        // the direction (0.6, 0, -0.8).
        const Vec3 dir = glm::normalize(Vec3(6, 0, -8));
        // The speed is 2 units a second at 60 steps a second: about 0.033 a step at skip 1 and
        // 0.267 at skip 8.
        const float step = 2.0f / 60.0f * skip;
        EXPECT_NEAR(glm::distance(g.node->Position(), Vec3(0, 0, 10) + dir * step), 0.0f, 1e-5f);
        tm->GetNode()->SetPosition(Vec3(-20, 0, 10));   // the target runs off: no re-aim
        g.enemy->UpdateOne();
        EXPECT_NEAR(glm::distance(g.node->Position(), Vec3(0, 0, 10) + dir * (2 * step)), 0.0f, 1e-5f);
        // The node's +z turns away from the heading.
        EXPECT_LT(glm::dot(g.node->Forward(), dir), 0.0f);
    }
}

TEST_F(EnemyAI_DefaultTest, ChargeSeizesNearestMemberNotCarriedOffEvenAWaitingAlly) {
    TeamMember* target = Add(MSTATE::MOVE, Vec3(0, 0, 5));
    f.enemy->CheckAction(team);
    ASSERT_EQ(ai->GetState(), STATE::ATTACK);
    Add(MSTATE::TAKE_AWAY, Vec3(0, 0, 0.1f));   // already carried off: skipped
    // A HOLD member cannot be chosen as the target of a charge, but a charge under way seizes it
    // when it is the nearest within reach. The target, 5 away, is left alone.
    TeamMember* ally = Add(MSTATE::HOLD, Vec3(0.5f, 0, 0));
    f.enemy->CheckAction(team);
    EXPECT_EQ(ai->GetState(), STATE::STEEL);
    EXPECT_TRUE(ally->IsTakeAway());
    EXPECT_FALSE(target->IsTakeAway());
    // Once it carries someone the enemy refuses damage, so a spear hit reports false.
    EXPECT_FALSE(f.enemy->enemyAI->IsEnableDamage());
    EXPECT_FALSE(f.Hit());
}

TEST_F(EnemyAI_DefaultTest, NotFailChargeRunsThroughTheTeamAndCanStillBeKilled) {
    params->b_not_fail = true;
    // At 0.5 away this member would be seized in the second tick if b_not_fail were off.
    TeamMember* tm = Add(MSTATE::MOVE, Vec3(0, 0, 0.5f));
    Tick(3);
    EXPECT_EQ(ai->GetState(), STATE::ATTACK);
    EXPECT_FALSE(tm->IsTakeAway());
    f.enemy->hit_point = 1;
    EXPECT_TRUE(f.Hit());
    Tick();
    EXPECT_EQ(ai->GetState(), STATE::RUNAWAY);
}

TEST_F(EnemyAI_DefaultTest, ChargeEndsInStayOrRunawayRunawayWinning) {
    struct Case {
        bool b_target_lost, b_dead;
        STATE expected;
    };
    const Case cases[] = {
        {true, false, STATE::STAY},
        {false, true, STATE::RUNAWAY},
        {true, true, STATE::RUNAWAY},
        {false, false, STATE::ATTACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b_target_lost << c.b_dead);
        EnemyFixture g;
        auto* a = new EnemyAI_Default();
        g.enemy->enemyAI.reset(a);
        g.enemy->InitParam();
        TeamMember* tm = g.AddMember(MSTATE::MOVE, Vec3(0, 0, 10));
        std::vector<TeamMember*> list{tm};
        g.enemy->CheckAction(list);
        g.enemy->UpdateOne();
        // HOLD is not a fighting state, so the target counts as lost although its node still
        // exists.
        if (c.b_target_lost) tm->stateMachine.SetState(MSTATE::HOLD);
        // Hit points are set directly so that both endings can fall in the same step, where death
        // must win over the lost target.
        if (c.b_dead) g.enemy->hit_point = 0;
        g.enemy->UpdateOne();
        EXPECT_EQ(a->GetState(), c.expected);
    }
}

TEST_F(EnemyAI_DefaultTest, DefeatedEnemyMeetsOnceOnItsEleventhStepAndStandsStill) {
    f.node->SetPosition(Vec3(1, 0, 2));
    f.enemy->hit_point = 1;
    EXPECT_TRUE(f.Hit());
    Add(MSTATE::MOVE, Vec3(1, 0, 2.5f));   // a dead enemy charges no one
    Tick();   // STAY sees no hit points left
    EXPECT_EQ(ai->GetState(), STATE::RUNAWAY);
    // These ten steps run at counters 0 to 9. The report comes at counter 10, the eleventh step,
    // and the hundred steps after it must not repeat it.
    for (int step = 1; step <= 10; ++step) {
        Tick();
        EXPECT_EQ(meets, 0) << step;
    }
    EXPECT_EQ(f.enemy->debug_text, "RUNAWAY");
    EXPECT_EQ(f.AnimState(), 20);
    Tick();   // counter 10
    EXPECT_EQ(meets, 1);
    EXPECT_EQ(met, f.enemy);
    Tick(100);
    EXPECT_EQ(meets, 1);
    EXPECT_EQ(ai->GetState(), STATE::RUNAWAY);
    EXPECT_NEAR(glm::distance(f.node->Position(), Vec3(1, 0, 2)), 0.0f, 1e-6f);
}

TEST_F(EnemyAI_DefaultTest, ThiefRunsAtFixedSpeedAndVeersOffAfterSixtySteps) {
    params->skip_speed = 8.0f;   // does not apply to a thief
    Add(MSTATE::MOVE, Vec3(0, 0, 5));
    // Seizing takes two decisions: the first starts the charge at the far member, the second grabs
    // the near one added in between.
    f.enemy->CheckAction(team);
    Add(MSTATE::MOVE, Vec3(0, 0, 0.5f));
    f.enemy->CheckAction(team);
    ASSERT_EQ(ai->GetState(), STATE::STEEL);

    Vec3 p = f.node->Position();
    f.enemy->UpdateOne();
    EXPECT_EQ(f.enemy->debug_text, "STEEL");
    EXPECT_EQ(f.AnimState(), 11);
    const Vec3 dir = ai->GetMoveDir();
    // The heading is one part sideways to two parts along +z, scaled to length 1: about 0.447 and
    // 0.894. The absolute value allows for either side.
    EXPECT_NEAR(std::abs(dir.x), 1.0f / std::sqrt(5.0f), 1e-6f);
    EXPECT_NEAR(dir.z, 2.0f / std::sqrt(5.0f), 1e-6f);
    EXPECT_NEAR(glm::distance(f.node->Position(), p), 0.1f, 1e-5f);

    // One step has already run at counter 0, so the loop starts at 1 and ends with counter 59.
    for (int i = 1; i < 60; ++i) f.enemy->UpdateOne();
    EXPECT_NEAR(ai->GetMoveDir().z, dir.z, 1e-6f);   // counters 0..59: straight
    float z = dir.z;
    for (int i = 0; i < 3; ++i) {
        p = f.node->Position();
        f.enemy->UpdateOne();
        // From counter 60 the heading turns a little more sideways in each step. It stays at
        // length 1, so the thief still covers 0.1 a step.
        EXPECT_LT(ai->GetMoveDir().z, z);
        EXPECT_NEAR(glm::length(ai->GetMoveDir()), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(f.node->Position(), p), 0.1f, 1e-5f);
        z = ai->GetMoveDir().z;
    }
    EXPECT_EQ(ai->GetState(), STATE::STEEL);
}

TEST_F(EnemyAI_DefaultTest, FindsLockTargetAnywhereInTheModel) {
    TeamMember* tm = Add(MSTATE::MOVE, Vec3(0, 0, 0.5f));
    Tick(2);   // charge, then seize
    ASSERT_EQ(ai->GetState(), STATE::STEEL);
    // The member follows the carrier's lock point in its own step.
    tm->UpdateOne();
    EXPECT_NEAR(glm::distance(tm->GetNode()->Position(), f.lock_target->Position()), 0.0f, 1e-5f);
}

TEST_F(EnemyAI_DefaultTest, AChargedMemberThatIsDestroyedReadsAsGoneAndTheChargeEnds) {
    TeamMember* m = Add(MSTATE::MOVE, Vec3(0, 0, 10));
    Tick(2);
    ASSERT_EQ(ai->GetState(), STATE::ATTACK);
    ASSERT_EQ(ai->GetAttackTarget(), m);
    m->GetNode()->Destroy();
    f.scene.EndFrame();
    // The list holds plain pointers, so the destroyed member must leave it before the next
    // CheckAction reads it.
    team.clear();
    // The behaviour's own reference to the target reads as null after the destruction, which ends
    // the charge like any other lost target.
    EXPECT_EQ(ai->GetAttackTarget(), nullptr);
    Tick(2);
    EXPECT_EQ(ai->GetState(), STATE::STAY);
}
