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
    // Step counting is static, so a difference is compared and no start at zero is assumed.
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
    // One accumulator serves all rows, so their order matters: the third completes the step the
    // second began.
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

// A frame's update covers the game time of the steps it runs, whatever the clock said: the
// animation of a window run is its steps of each frame. A paused frame runs none and moves
// nothing. The frame observer sees each frame ahead of it, after its steps and after its update.
TEST(FrameLoopTest, AFramesAnimationTimeIsItsStepsGameTime) {
    struct Journal : FrameObserver {
        void BeforeFrame(int steps) override { log.push_back("before " + std::to_string(steps)); }
        void AfterSteps(int steps) override { log.push_back("steps " + std::to_string(steps)); }
        void AfterUpdate() override { log.push_back("update dt " + std::to_string(Time::FrameDelta())); }
        std::vector<std::string> log;
    };
    Scene scene;
    scene.CreateNode("n")->AddComponent<Counter>();
    FrameLoop loop(scene);
    Journal journal;
    loop.SetFrameObserver(&journal);
    loop.RunFrame(3);
    scene.SetPaused(true);
    loop.RunFrame(2);
    loop.SetFrameObserver(nullptr);
    loop.RunFrame(1);
    const std::vector<std::string> expected = {
        "before 3", "steps 3", "update dt " + std::to_string(3.0f / 60),
        "before 2", "steps 0", "update dt " + std::to_string(0.0f),
    };
    EXPECT_EQ(journal.log, expected);
    EXPECT_EQ(2.0f * Time::kFixedDelta, 1.0f / 30.0f);   // headless frames keep their 1/30 s to the bit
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
