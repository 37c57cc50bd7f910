#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/RenderScaleGovernor.h"

using namespace engine;

namespace {

constexpr double kBudget = 1.0 / 30.0;

RenderScaleGovernor MakeGovernor(float lowest, float highest) {
    RenderScaleGovernor g;
    g.SetBudget(kBudget);
    g.SetRange(lowest, highest);
    return g;
}

// Feeds `count` frames of `interval_s`; returns how many of them changed the scale.
int Feed(RenderScaleGovernor& g, int count, double interval_s) {
    int changes = 0;
    for (int i = 0; i < count; ++i) changes += g.AddFrame(interval_s) ? 1 : 0;
    return changes;
}

}  // namespace

TEST(RenderScaleGovernorTest, LevelsRunFromTheHighestScaleDownToTheLowest) {
    struct Case {
        const char* name;
        float lowest, highest;
        int lowest_level;
    };
    const Case cases[] = {
        {"phone at two", 1.0f, 2.0f, 4},
        {"phone at three", 1.0f, 3.0f, 7},
        {"desktop at one", 1.0f, 1.0f, 0},
        {"range given upside down", 2.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        RenderScaleGovernor g = MakeGovernor(c.lowest, c.highest);
        EXPECT_EQ(g.LowestLevel(), c.lowest_level) << c.name;
        EXPECT_FLOAT_EQ(g.Scale(), std::max(c.lowest, c.highest)) << c.name;
        Feed(g, 400, 0.2);   // far too slow, long enough to reach the bottom
        EXPECT_EQ(g.Level(), c.lowest_level) << c.name;
        EXPECT_FLOAT_EQ(g.Scale(), c.lowest) << c.name;
    }
}

TEST(RenderScaleGovernorTest, FramesWithinBudgetKeepTheFullScale) {
    RenderScaleGovernor g = MakeGovernor(1.0f, 2.0f);
    // On time, a little jitter, a display whose rate gives 40 ms frames, a few hitches.
    for (int i = 0; i < 600; ++i) g.AddFrame(i % 2 ? kBudget * 0.9 : kBudget * 1.1);
    for (int i = 0; i < 300; ++i) g.AddFrame(0.040);
    for (int i = 0; i < 300; ++i) g.AddFrame(i % 8 == 0 ? 0.050 : kBudget);
    EXPECT_EQ(g.Level(), 0);
}

TEST(RenderScaleGovernorTest, DropsAsFarAsTheLatenessAsks) {
    // Pixels cost the scale squared: twice the budget wants about 1/sqrt(2) of the scale.
    RenderScaleGovernor slightly = MakeGovernor(1.0f, 2.0f);
    EXPECT_EQ(Feed(slightly, RenderScaleGovernor::kMissesToDrop, kBudget * 1.3), 1);
    EXPECT_EQ(slightly.Level(), 1);

    RenderScaleGovernor twice = MakeGovernor(1.0f, 2.0f);
    Feed(twice, RenderScaleGovernor::kMissesToDrop, kBudget * 2.0);
    EXPECT_LE(twice.Scale(), 2.0f / std::sqrt(2.0f) + 1e-4f);
    EXPECT_GT(twice.Scale(), 1.0f);

    RenderScaleGovernor far = MakeGovernor(1.0f, 2.0f);
    Feed(far, RenderScaleGovernor::kMissesToDrop, kBudget * 5.0);
    EXPECT_FLOAT_EQ(far.Scale(), 1.0f);
}

TEST(RenderScaleGovernorTest, StallsAreNotJudged) {
    RenderScaleGovernor g = MakeGovernor(1.0f, 2.0f);
    // A hidden page or a loading hitch between good frames is no reason to drop.
    for (int i = 0; i < 50; ++i) {
        g.AddFrame(kBudget);
        g.AddFrame(RenderScaleGovernor::kStallSeconds * 4);
    }
    g.AddFrame(0.0);
    g.AddFrame(-1.0);
    EXPECT_EQ(g.Level(), 0);
    // Late frames split by stalls never make a window of misses.
    for (int i = 0; i < 30; ++i) {
        Feed(g, RenderScaleGovernor::kMissesToDrop - 1, kBudget * 2);
        g.AddFrame(1.0);
    }
    EXPECT_EQ(g.Level(), 0);
}

TEST(RenderScaleGovernorTest, ClimbsBackAfterAWaitWithinBudget) {
    RenderScaleGovernor g = MakeGovernor(1.0f, 2.0f);
    Feed(g, 30, kBudget * 5.0);
    ASSERT_EQ(g.Level(), g.LowestLevel());
    const int frames_in_wait = static_cast<int>(RenderScaleGovernor::kFirstClimbWait / kBudget);
    Feed(g, frames_in_wait - RenderScaleGovernor::kWindow, kBudget);
    EXPECT_EQ(g.Level(), g.LowestLevel()) << "too early";
    Feed(g, 2 * RenderScaleGovernor::kWindow, kBudget);
    EXPECT_EQ(g.Level(), g.LowestLevel() - 1);
    // Given time, one level at a time, back to the top and no further.
    Feed(g, 20 * frames_in_wait, kBudget);
    EXPECT_EQ(g.Level(), 0);
    EXPECT_FLOAT_EQ(g.Scale(), 2.0f);
}

TEST(RenderScaleGovernorTest, AFailedClimbDoublesTheNextWait) {
    RenderScaleGovernor g = MakeGovernor(1.0f, 2.0f);
    Feed(g, RenderScaleGovernor::kMissesToDrop, kBudget * 1.3);   // down to level 1
    ASSERT_EQ(g.Level(), 1);
    // Level 0 is too slow, level 1 is fine: each failed try makes the next one wait twice as long.
    double wait = RenderScaleGovernor::kFirstClimbWait;
    for (int attempt = 0; attempt < 6; ++attempt) {
        double spent = 0.0;
        while (g.Level() == 1 && spent < 200.0) {
            g.AddFrame(kBudget);
            spent += kBudget;
        }
        ASSERT_EQ(g.Level(), 0) << "attempt " << attempt;
        EXPECT_NEAR(spent, wait, 0.5) << "attempt " << attempt;
        Feed(g, RenderScaleGovernor::kMissesToDrop, kBudget * 1.3);
        ASSERT_EQ(g.Level(), 1);
        wait = std::min(wait * 2, RenderScaleGovernor::kLongestClimbWait);
    }
}

TEST(RenderScaleGovernorTest, AClimbThatHoldsResetsTheWait) {
    RenderScaleGovernor g = MakeGovernor(1.0f, 2.0f);
    Feed(g, RenderScaleGovernor::kMissesToDrop, kBudget * 3.0);
    const int start = g.Level();
    ASSERT_GE(start, 2);
    // One failed climb from here doubles the wait...
    while (g.Level() == start) g.AddFrame(kBudget);
    Feed(g, RenderScaleGovernor::kMissesToDrop, kBudget * 1.3);
    ASSERT_EQ(g.Level(), start);
    // ...and a climb that holds brings it back to the first wait.
    int frames = 0;
    while (g.Level() == start) frames += g.AddFrame(kBudget) ? 0 : 1;
    EXPECT_NEAR(frames * kBudget, 2 * RenderScaleGovernor::kFirstClimbWait, 0.5);
    frames = 0;
    while (g.Level() == start - 1) frames += g.AddFrame(kBudget) ? 0 : 1;
    EXPECT_NEAR(frames * kBudget, RenderScaleGovernor::kFirstClimbWait, 0.5);
}
