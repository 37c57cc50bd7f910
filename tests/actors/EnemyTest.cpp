/*
 * Tests how Enemy handles distance, hits, its number display, cloning and ground height, with a
 * fake behaviour in place of a real one. SetUp hands the fake to the enemy and then calls
 * InitParam, which connects the two; the tests drive the enemy by UpdateOne, CheckAction or a hit
 * on its collider relay, and read the fake's counters and the fixture's nodes. Tests that need
 * another setup before InitParam, or a fresh enemy for each case, build their own fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EnemyFixture.h"
#include "actors/EnemyAI.h"
#include "engine/physics/Collider.h"

using engine::Vec3;

namespace {

// Counts what the enemy asks of its behaviour.
class FakeAI : public EnemyAI {
public:
    int init = 0, steps = 0, checks = 0, spear_hits = 0;
    // Cleared by a test to make the behaviour refuse hits.
    bool b_damage = true;
    void InitParam() override { ++init; }
    void UpdateOne() override { ++steps; }
    void OnHitSpear() override { ++spear_hits; }
    void CheckAction(const std::vector<TeamMember*>&, const MemberBox&) override { ++checks; }
    bool IsEnableDamage() override { return b_damage; }
};

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<FakeAI>();
        // The enemy owns the fake from the next line on; this bare pointer stays good as long as
        // the enemy keeps that behaviour.
        ai = owned.get();
        f.enemy->enemyAI = std::move(owned);
        f.enemy->InitParam();
    }
    void PlaceAt(float distance) { f.node->SetPosition(Vec3(0, 0, distance)); }
    EnemyFixture f;
    FakeAI* ai = nullptr;
};

}  // namespace

TEST_F(EnemyTest, InitParamWiresBehaviourAndShowsHitPoints) {
    EXPECT_EQ(ai->enemy, f.enemy);
    EXPECT_EQ(ai->init, 1);
    EXPECT_EQ(f.Number(), "4");
}

// At exactly 35 the enemy keeps the state it had: 34 to 35 stays near, 36 to 35 stays far. Each
// case gets its own fixture because that state carries over from one update to the next.
TEST_F(EnemyTest, FarSwitchUsesStrictLimitAndActsInTheStepItComesNear) {
    struct Case {
        float d0, d1;
        bool b_srt_after;
        int steps_in_second;
    };
    const Case cases[] = {
        {34, 35, true, 1},    // near, exactly at the limit: stays near
        {36, 35, false, 0},   // far, exactly at the limit: stays far
        {36, 34, true, 1},    // comes near: shows its model and acts in that step
        {34, 36, false, 0},   // goes far: hides its model and skips that step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d0 << " -> " << c.d1);
        EnemyFixture g;
        auto owned = std::make_unique<FakeAI>();
        FakeAI* a = owned.get();
        g.enemy->enemyAI = std::move(owned);
        g.enemy->InitParam();
        g.node->SetPosition(Vec3(0, 0, c.d0));
        g.enemy->UpdateOne();
        // The first update may already have run the behaviour (it does from 34), so only the
        // difference made by the second one is compared.
        const int before = a->steps;
        g.node->SetPosition(Vec3(0, 0, c.d1));
        g.enemy->UpdateOne();
        EXPECT_EQ(g.srt->ActiveSelf(), c.b_srt_after);
        EXPECT_EQ(a->steps - before, c.steps_in_second);
        EXPECT_EQ(g.enemy->IsFar(), !c.b_srt_after);
    }
}

// The fourth hit brings the hit points to 0 and starts hit_point_cnt at 15. A fifth is refused:
// hit points stay at 0 and the behaviour is not told.
TEST_F(EnemyTest, FourHitsCountDownThenRefuseAndHideNumberAfterFifteenSteps) {
    const char* expected[] = {"3", "2", "1", "0"};
    for (const char* text : expected) {
        EXPECT_TRUE(f.Hit());
        EXPECT_EQ(f.Number(), text);
    }
    EXPECT_EQ(ai->spear_hits, 4);
    EXPECT_EQ(f.enemy->hit_point_cnt, 15);
    EXPECT_FALSE(f.Hit());
    EXPECT_EQ(f.enemy->hit_point, 0);
    EXPECT_EQ(ai->spear_hits, 4);

    // Starting from 1 makes this 14 updates, after which the number must still show; the fifteenth
    // hides it.
    for (int i = 1; i < 15; ++i) f.enemy->UpdateOne();
    EXPECT_TRUE(f.number->ActiveSelf());
    f.enemy->UpdateOne();
    EXPECT_FALSE(f.number->ActiveSelf());
    EXPECT_EQ(f.enemy->hit_point_cnt, 0);
}

// With one hit point left, a single hit starts the countdown. The enemy is moved away before its
// first update, so the behaviour never steps, yet the countdown must still finish.
TEST_F(EnemyTest, FarEnemyStillHidesItsNumber) {
    f.enemy->hit_point = 1;
    EXPECT_TRUE(f.Hit());
    PlaceAt(100);
    for (int i = 0; i < 15; ++i) f.enemy->UpdateOne();
    EXPECT_FALSE(f.srt->ActiveSelf());
    EXPECT_FALSE(f.number->ActiveSelf());
    EXPECT_EQ(ai->steps, 0);
}

TEST_F(EnemyTest, BehaviourThatRefusesDamageKeepsHitPointsAndNumber) {
    ai->b_damage = false;
    EXPECT_FALSE(f.Hit());
    EXPECT_EQ(f.enemy->hit_point, 4);
    EXPECT_EQ(f.Number(), "4");
    EXPECT_EQ(ai->spear_hits, 0);
    // -1 means that no countdown was started, unlike the 0 left when one has run out.
    EXPECT_EQ(f.enemy->hit_point_cnt, -1);
}

// One relay sits a level too deep, under "body", and the other is outside "collision". Both are
// added before InitParam, so they are there when the enemy wires its relays; SetUp has already
// done that for `f`, hence the separate fixture.
TEST_F(EnemyTest, OnlyRelaysOnDirectChildrenOfCollisionTakeHits) {
    EnemyFixture g;
    auto* deep = g.collider->CreateChild("limb")->AddComponent<ColliderCallback>();
    auto* other = g.srt->AddComponent<ColliderCallback>();
    g.enemy->enemyAI = std::make_unique<FakeAI>();
    g.enemy->InitParam();
    EXPECT_FALSE(deep->Call("pc attack"));
    EXPECT_FALSE(other->Call("pc attack"));
    EXPECT_EQ(g.enemy->hit_point, 4);
    EXPECT_TRUE(g.Hit());
    EXPECT_EQ(g.enemy->hit_point, 3);
}

TEST_F(EnemyTest, CheckActionReachesBehaviourOnlyWhileNear) {
    const std::vector<TeamMember*> none;
    f.enemy->CheckAction(none);
    EXPECT_EQ(ai->checks, 1);
    PlaceAt(40);
    // Lets the enemy notice its new distance before the second check, which must leave the count
    // at 1.
    f.enemy->UpdateOne();
    f.enemy->CheckAction(none);
    EXPECT_EQ(ai->checks, 1);
}

TEST_F(EnemyTest, CloneStartsWithoutBehaviourAndWritesItsOwnNumber) {
    f.node->SetActive(false);   // as a template
    engine::Node* copy = f.node->Clone(nullptr);
    copy->SetActive(true);
    auto* e = copy->GetComponent<Enemy>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->enemyAI, nullptr);
    // Hit points and behaviour are set before InitParam, which writes the number. The value 6
    // differs from the template's 4, so a number written to the wrong enemy would show.
    e->hit_point = 6;
    e->enemyAI = std::make_unique<FakeAI>();
    e->InitParam();
    EXPECT_EQ(copy->Find("number/TextMesh")->GetComponent<engine::TextMesh3D>()->Text(), "6");
    EXPECT_EQ(f.Number(), "4");
    // The copy's relays answer for the copy only.
    EXPECT_TRUE(copy->Find("collision/body")->GetComponent<ColliderCallback>()->Call("pc attack"));
    EXPECT_EQ(e->hit_point, 5);
    EXPECT_EQ(f.enemy->hit_point, 4);
}

TEST_F(EnemyTest, UpdateHeightStandsOnTheGroundRaisedByOffset) {
    engine::Node* ground = f.scene.CreateNode("ground");
    ground->SetLayer(8);
    ground->SetPosition(Vec3(0, 1, 0));
    // The box is 0.1 high and centred 0.05 below its node, so its top lies at the node's height,
    // 1. With the offset of 0.5 the enemy must end at 1.5, coming down from 4.
    ground->AddComponent<engine::BoxCollider>(Vec3(0, -0.05f, 0), Vec3(100, 0.1f, 100));
    f.node->SetPosition(Vec3(2, 4, 3));
    f.enemy->UpdateHeight(0.5f);
    EXPECT_NEAR(f.node->Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(f.node->Position().y, 1.5f, 1e-4f);
    EXPECT_NEAR(f.node->Position().z, 3.0f, 1e-4f);
}
