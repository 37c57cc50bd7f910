// A paused scene: everything but the components that run while paused stands still, and
// carries on from where it stood.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Phases : public Cloneable<Phases> {
public:
    explicit Phases(std::string tag = "") : tag_(std::move(tag)) {}
    void OnStart() override { g_calls.push_back(tag_ + ":start"); }
    void FixedUpdate() override { g_calls.push_back(tag_ + ":fixed"); }
    void Update() override { g_calls.push_back(tag_ + ":update"); }
    void Animate(float) override { g_calls.push_back(tag_ + ":animate"); }
    void LateUpdate() override { g_calls.push_back(tag_ + ":late"); }
    void UIEvents() override { g_calls.push_back(tag_ + ":ui"); }
    std::string tag_;
};

// Counts once before the first wait and once per resume, without ever finishing. The int behind
// count must outlive the last resume.
Routine CountFrames(int* count) {
    for (;;) {
        ++*count;
        static const NextFrame next;
        co_await next;
    }
}

class ScenePauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        // Input state is static and outlives the fixture, so it is reset on both sides of a test.
        Input::Reset();
    }
    void TearDown() override { Input::Reset(); }
    Scene scene;
};

}  // namespace

TEST_F(ScenePauseTest, OnlyComponentsThatRunWhilePausedAreCalled) {
    scene.CreateNode("game")->AddComponent<Phases>("g");
    scene.CreateNode("menu")->AddComponent<Phases>("m")->SetRunsWhilePaused(true);
    scene.Frame(1, 1 / 30.f);
    g_calls.clear();

    scene.SetPaused(true);
    scene.Frame(2, 1 / 30.f);
    // Two steps are asked for, yet m gets no fixed call: running while paused covers the per-frame
    // phases, not the fixed steps.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"m:update", "m:animate", "m:late", "m:ui"}));

    g_calls.clear();
    scene.SetPaused(false);
    scene.Frame(1, 1 / 30.f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"g:fixed", "m:fixed", "g:update", "m:update", "g:animate", "m:animate",
                                                 "g:late", "m:late", "g:ui", "m:ui"}));
}

TEST_F(ScenePauseTest, StartsAndRoutinesWaitForTheEndOfThePause) {
    Node* game = scene.CreateNode("game");
    int resumed = 0;
    scene.StartRoutine(game, CountFrames(&resumed));
    // StartRoutine runs the body up to its first co_await, so the count is 1 before any frame.
    EXPECT_EQ(resumed, 1);
    scene.SetPaused(true);
    game->AddComponent<Phases>("late");
    scene.CreateNode("menu")->AddComponent<Phases>("m")->SetRunsWhilePaused(true);
    scene.Frame(2, 1 / 30.f);
    scene.Frame(2, 1 / 30.f);
    EXPECT_EQ(resumed, 1);
    // m starts in the first paused frame and not again in the second; late stays silent though its
    // node is active.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"m:start", "m:update", "m:animate", "m:late", "m:ui", "m:update",
                                                 "m:animate", "m:late", "m:ui"}));
    g_calls.clear();
    scene.SetPaused(false);
    // Zero steps are enough: the held-back start and the routine's resume do not depend on a fixed
    // step.
    scene.Frame(0, 1 / 30.f);
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(g_calls.front(), "late:start");
}

TEST_F(ScenePauseTest, LoopRunsNoStepsWhilePausedAndLetsGoOfTheHeldPointer) {
    scene.CreateNode("game")->AddComponent<Phases>("g");
    FrameLoop loop(scene);
    int observed = 0;
    loop.SetStepObserver([&] { ++observed; });
    PointerState held;
    held.held = true;
    Input::SetDeviceState(held);
    loop.RunFrame(2, 1 / 30.f);
    EXPECT_TRUE(Input::GetMouseButton(0));

    scene.SetPaused(true);
    // The count is static, so only its change across the pause is checked.
    const auto steps = Time::FixedStepCount();
    // The device state is left at held, so it is the paused frame that makes the button read as
    // up.
    loop.RunFrame(8, 1 / 30.f);
    EXPECT_EQ(observed, 2);
    EXPECT_EQ(Time::FixedStepCount(), steps);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "the press from before the pause is let go";

    scene.SetPaused(false);
    loop.RunFrame(2, 1 / 30.f);
    // Two steps before the pause plus two now; the eight asked for while paused are not made up.
    EXPECT_EQ(observed, 4);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "still the same press: not held until released";
    // A frame with the pointer up has to come between, or the next held state would still belong
    // to the old press.
    Input::SetDeviceState(PointerState{});
    loop.RunFrame(2, 1 / 30.f);
    Input::SetDeviceState(held);
    loop.RunFrame(2, 1 / 30.f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "a new press counts again";
}

TEST(StepAccumulatorTest, ResetDropsTheTimeOfAPause) {
    StepAccumulator acc;
    // As 1/30 s makes two steps below, take a step as 1/60 s: 1/90 s is then two thirds of one, so
    // no step runs and the time stays pending until Reset.
    acc.Advance(1.0 / 90.0);   // part of a step pending
    acc.Reset();
    EXPECT_EQ(acc.Pending(), 0.0);
    EXPECT_EQ(acc.Advance(1.0 / 30.0), 2) << "one frame's steps, nothing from before";
}
