#include <gtest/gtest.h>

#include "engine/app/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

using namespace engine;

namespace {

struct Counter : Cloneable<Counter> {
    void FixedUpdate() override { ++fixed; }
    void Update() override {
        ++frames;
        fixed_at_frame.push_back(fixed);
    }
    int fixed = 0;
    int frames = 0;
    std::vector<int> fixed_at_frame;
};

}  // namespace

TEST(FrameLoopTest, HeadlessFrameRunsTwoFixedStepsThenTheFrame) {
    Scene scene;
    auto* counter = scene.CreateNode("n")->AddComponent<Counter>();
    FrameLoop loop(scene);
    int observed = 0;
    loop.SetStepObserver([&] { ++observed; });
    const auto steps_before = Time::FixedStepCount();
    RunHeadless(loop, 3);
    EXPECT_EQ(loop.Frames(), 3u);
    EXPECT_EQ(Time::FixedStepCount() - steps_before, 6u);
    EXPECT_EQ(observed, 6);
    EXPECT_EQ(counter->fixed_at_frame, (std::vector<int>{2, 4, 6}));
}

TEST(FrameLoopTest, AccumulatorRunsDueStepsAndCapsAStall) {
    struct Case {
        double seconds;
        int steps;
    };
    StepAccumulator acc;
    const Case cases[] = {
        {1.0 / 30.0, 2},   // a frame at the target rate
        {1.0 / 120.0, 0},  // not yet a whole step
        {1.0 / 120.0, 1},  // two quarter frames make a step
        {5.0, StepAccumulator::kMaxStepsPerFrame},   // a stall: capped, the rest dropped
        {1.0 / 60.0, 1},   // and no backlog afterwards
    };
    for (const Case& c : cases) EXPECT_EQ(acc.Advance(c.seconds), c.steps) << c.seconds;
    EXPECT_LT(acc.Pending(), 1.0 / 60.0);
}

TEST(FrameLoopTest, PausedFramesRunOnlyForAMomentAfterAChange) {
    PausedFrames gate;
    EXPECT_TRUE(gate.Wanted(false, false));   // playing: every frame
    int run = 0;
    for (int i = 0; i < 300; ++i) run += gate.Wanted(true, false);
    EXPECT_EQ(run, 1 + PausedFrames::kSettleFrames);   // the pause's first frame and the settling ones
    run = 0;
    for (int i = 0; i < 300; ++i) run += gate.Wanted(true, i == 100);   // a tap on the pause screen
    EXPECT_EQ(run, 1 + PausedFrames::kSettleFrames);
    EXPECT_TRUE(gate.Wanted(false, false));   // resumed
    EXPECT_TRUE(gate.Wanted(true, false));    // a new pause draws again
}
