/*
 * Drives the boss behaviour through an Enemy in a small scene and checks how looking, biting and
 * swallowing follow one another. Orders such as SetStateEat are given directly, a Step lets them
 * take effect, and the bite and its end arrive as named events from the model. Results are read
 * from the boss's getters, the animator's state number and the team member itself. The ends
 * counter tells how often the callback given with an eat order has run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EnemyFixture.h"
#include "actors/EnemyAI_Boss.h"

using engine::Vec3;
using STATE = EnemyAI_Boss::STATE;

namespace {

class EnemyAI_BossTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Hit points must be set before InitParam, which writes the number that the tests expect
        // to read as 100.
        f.enemy->hit_point = 100;
        auto owned = std::make_unique<EnemyAI_Boss>();
        // The plain pointer is taken before the move, because the enemy owns the behaviour from
        // then on.
        boss = owned.get();
        f.enemy->enemyAI = std::move(owned);
        f.enemy->InitParam();
        member = f.AddMember(TeamMember::STATE::MOVE, Vec3(4, 0, -3));
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) f.enemy->UpdateOne();
    }
    void Event(const char* name) { f.model->SendEvent("CallEvent", name); }
    EnemyFixture f;
    EnemyAI_Boss* boss = nullptr;
    TeamMember* member = nullptr;
    int ends = 0;
};

}  // namespace

TEST_F(EnemyAI_BossTest, WaitsAndFindsItsNodes) {
    EXPECT_EQ(boss->GetState(), STATE::WAIT);
    EXPECT_EQ(boss->end_center, f.node->Find("end_center"));
    Step(5);
    EXPECT_EQ(boss->GetState(), STATE::WAIT);
}

TEST_F(EnemyAI_BossTest, LookTurnsModelToTargetThenIdlesAfterSixtySteps) {
    boss->SetStateIdle();
    Step(3);
    boss->SetLookTarget(member);
    Step();
    EXPECT_EQ(boss->GetState(), STATE::LOOK);
    // The step that enters LOOK runs at counter 0 and leaves the count at 1, so the next 59 steps
    // use counters 1 to 59.
    EXPECT_EQ(boss->GetStateCount(), 1);
    EXPECT_EQ(f.AnimState(), 10);
    Step(59);   // counters 1..59
    EXPECT_EQ(boss->GetState(), STATE::LOOK);
    // The node's +z points away from the target, so the model (along -z) faces it.
    const Vec3 to_target = glm::normalize(member->GetNode()->Position() - f.node->Position());
    // From the origin to (4, 0, -3) the direction is (0.8, 0, -0.6), so the node's forward must
    // end near (-0.8, 0, 0.6).
    EXPECT_NEAR(glm::dot(f.node->Forward(), -to_target), 1.0f, 1e-3f);
    Step();   // counter 60
    Step();
    EXPECT_EQ(boss->GetState(), STATE::IDLE);
    EXPECT_EQ(f.AnimState(), 0);
}

TEST_F(EnemyAI_BossTest, EatSeizesOnBiteAndSwallowsOnceOnEnd) {
    boss->SetLookTarget(member);
    Step(31);
    boss->SetStateEat([this] { ++ends; });
    Step();
    EXPECT_EQ(f.AnimState(), 30);
    Event("eat_start");
    EXPECT_EQ(boss->GetEatTarget(), member->GetNode());
    EXPECT_TRUE(member->IsTakeAway());
    f.lock_target->SetLocalPosition(Vec3(0.2f, 2.0f, 0.7f));   // the jaw moves
    // The member's own update is not called here, so it is the boss's step that carries it to the
    // moved lock point.
    Step();
    EXPECT_NEAR(glm::distance(member->GetNode()->Position(), f.lock_target->Position()), 0.0f, 1e-5f);
    EXPECT_EQ(ends, 0);

    Event("eat_end");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(boss->GetTarget(), nullptr);
    EXPECT_EQ(boss->GetEatTarget(), nullptr);
    // Swallowing hides the member's model root but leaves its node in place, still marked as
    // carried off.
    EXPECT_FALSE(member->GetNode()->Find("srt")->ActiveSelf());
    EXPECT_TRUE(member->IsTakeAway());
    // The target is gone after the swallow, so repeated events neither run the callback again nor
    // change the state.
    Event("eat_end");
    Event("eat_start");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(boss->GetState(), STATE::EAT);
}

TEST_F(EnemyAI_BossTest, EventsWithoutTargetAreIgnored) {
    // Never given a target.
    boss->SetStateEat([this] { ++ends; });
    Step();
    Event("eat_start");
    Event("eat_end");
    EXPECT_FALSE(member->IsTakeAway());
    EXPECT_TRUE(member->GetNode()->Find("srt")->ActiveSelf());
    EXPECT_EQ(ends, 0);

    // A cleared target keeps the state and the battle waits.
    boss->SetLookTarget(member);
    Step();
    boss->SetLookTarget(nullptr);
    Step();
    EXPECT_EQ(boss->GetState(), STATE::LOOK);
    // The counter goes on without a target: one step entered LOOK and the step after the clearing
    // made it 2.
    EXPECT_EQ(boss->GetStateCount(), 2);
    boss->SetStateEat([this] { ++ends; });
    Step();
    Event("eat_start");
    Event("eat_end");
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(member->IsTakeAway());
}

TEST_F(EnemyAI_BossTest, EndCallbackMayInstallTheNextOne) {
    TeamMember* second = f.AddMember(TeamMember::STATE::MOVE, Vec3(-4, 0, -3));
    int second_ends = 0;
    boss->SetLookTarget(member);
    // The callback gives the boss a new target and a new callback while it is itself running. The
    // swallow must therefore not clear the target or callback after calling it, or the second
    // order would be lost.
    boss->SetStateEat([&] {
        ++ends;
        boss->SetLookTarget(second);
        boss->SetStateEat([&] { ++second_ends; });
    });
    Step();
    Event("eat_start");
    Event("eat_end");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(boss->GetTarget(), second);
    Step();
    Event("eat_start");
    Event("eat_end");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(second_ends, 1);
    EXPECT_TRUE(second->IsTakeAway());
}

TEST_F(EnemyAI_BossTest, OrdersEnterTheirStatesWithTheirAnimations) {
    boss->SetStateDeath();
    Step();
    EXPECT_EQ(boss->GetState(), STATE::DEATH);
    EXPECT_EQ(f.AnimState(), 21);
    boss->SetStateIdle();
    Step();
    EXPECT_EQ(f.AnimState(), 0);
    f.model->GetComponent<engine::Animator>()->SetInteger("state", 50);   // the stage's screech
    boss->SetStateIdle();   // again while idle: the entry work runs again
    Step();
    EXPECT_EQ(f.AnimState(), 0);
}

TEST_F(EnemyAI_BossTest, RefusesSpearHitsInEveryState) {
    // The first entry gives no order, which covers WAIT. The rest are given to the same boss in
    // turn, so each starts from the state left by the one before.
    const std::vector<void (*)(EnemyAI_Boss*, TeamMember*)> orders = {
        [](EnemyAI_Boss*, TeamMember*) {},
        [](EnemyAI_Boss* b, TeamMember*) { b->SetStateIdle(); },
        [](EnemyAI_Boss* b, TeamMember* m) { b->SetLookTarget(m); },
        [](EnemyAI_Boss* b, TeamMember*) { b->SetStateEat(nullptr); },
        [](EnemyAI_Boss* b, TeamMember*) { b->SetStateDeath(); },
    };
    for (auto order : orders) {
        order(boss, member);
        Step();
        EXPECT_FALSE(f.Hit());
        EXPECT_EQ(f.enemy->hit_point, 100);
        EXPECT_EQ(f.Number(), "100");
    }
}

TEST_F(EnemyAI_BossTest, ReplacedBehaviourNoLongerHearsTheModelsEvents) {
    boss->SetLookTarget(member);
    boss->SetStateEat([this] { ++ends; });
    Step();
    // The assignment destroys the first behaviour, so boss must not be used below. The checks go
    // through the member and the counter instead.
    f.enemy->enemyAI = std::make_unique<EnemyAI_Boss>();   // a new stage's behaviour
    f.enemy->InitParam();
    Event("eat_start");
    Event("eat_end");
    EXPECT_FALSE(member->IsTakeAway());
    EXPECT_EQ(ends, 0);
}

TEST_F(EnemyAI_BossTest, AMemberDestroyedInTheJawsIsGoneAndTheEatStillEndsOnce) {
    boss->SetLookTarget(member);
    boss->SetStateEat([this] { ++ends; });
    Step();
    Event("eat_start");
    ASSERT_EQ(boss->GetEatTarget(), member->GetNode());
    member->GetNode()->Destroy();
    f.scene.EndFrame();
    EXPECT_EQ(boss->GetTarget(), nullptr);
    EXPECT_EQ(boss->GetEatTarget(), nullptr);
    Step(3);   // nothing left to hold
    // Unlike an eat that never had a target, this one had already bitten, so its end still runs
    // the callback, once, although the member no longer exists.
    Event("eat_end");
    Event("eat_end");
    EXPECT_EQ(ends, 1);
}
