#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "EnemyFixture.h"
#include "actors/EnemyAI.h"

using engine::Vec3;

namespace {

// Exposes the turn that the concrete behaviours use.
class TurningAI : public EnemyAI {
public:
    using EnemyAI::LookLerp;
};

class EnemyAITest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<TurningAI>();
        ai = owned.get();
        f.enemy->enemyAI = std::move(owned);
        f.enemy->InitParam();
    }
    float YawDegrees() const {
        const Vec3 fwd = f.node->Forward();
        return glm::degrees(std::atan2(fwd.x, fwd.z));
    }
    EnemyFixture f;
    TurningAI* ai = nullptr;
};

}  // namespace

TEST_F(EnemyAITest, AnimationsWriteTheirValuesIntoState) {
    struct Case {
        void (EnemyAI::*anim)();
        int value;
    };
    const Case cases[] = {
        {&EnemyAI::AnimRun1, 10},       {&EnemyAI::AnimRun1Fast, 11}, {&EnemyAI::AnimDeath1, 20},
        {&EnemyAI::AnimDeath1Slow, 21}, {&EnemyAI::AnimEat, 30},      {&EnemyAI::AnimRoar, 40},
        {&EnemyAI::AnimScreech1, 50},   {&EnemyAI::AnimIdle, 0},
    };
    for (const Case& c : cases) {
        (ai->*c.anim)();
        EXPECT_EQ(f.AnimState(), c.value);
    }
}

TEST_F(EnemyAITest, AnimationsWithoutModelDoNothing) {
    f.srt->Child(0)->SetParent(nullptr);
    EXPECT_EQ(ai->GetModelAnim(), nullptr);
    ai->AnimEat();   // no crash, nothing to set
}

TEST_F(EnemyAITest, LookLerpTurnsAFifthOfTheWayOnTheShortSide) {
    struct Case {
        float target_yaw;   // degrees from +z towards +x
    };
    const Case cases[] = {{90}, {-90}, {170}, {-170}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target_yaw);
        f.node->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        const float rad = glm::radians(c.target_yaw);
        const Vec3 look(10 * std::sin(rad), 0, 10 * std::cos(rad));
        ai->LookLerp(look);
        const float first = YawDegrees();
        // Same side as the target, well short of it (a normalised blend turns a bit more
        // than a fifth of the angle near the ends).
        EXPECT_GT(first * c.target_yaw, 0.0f);
        EXPECT_LT(std::abs(first), std::abs(c.target_yaw) * 0.4f);
        EXPECT_GT(std::abs(first), std::abs(c.target_yaw) * 0.1f);
        for (int i = 0; i < 80; ++i) ai->LookLerp(look);
        EXPECT_NEAR(YawDegrees(), c.target_yaw, 0.5f);
    }
}
