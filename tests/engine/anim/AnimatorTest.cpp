/*
 * Checks the animator within a running scene: parameters select a clip, each frame moves its time
 * on, the tracks are applied to the nodes below the animator, and the events passed on the way go
 * to the components of its node. The fixture puts an event recorder and an animator on one model
 * node, and the tests build their clips in code. Much of the attention goes to timing: which
 * events a long frame, a loop or a restart fires, and what happens when an event handler switches
 * the state or deactivates the node in the middle of a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tintable.h"

using namespace engine;

namespace {

// Records every event its node receives; optionally reacts to one.
class EventLog : public Cloneable<EventLog> {
public:
    bool OnEvent(std::string_view operation, std::string_view text) override {
        // Recorded before the reaction runs, so the event that causes a change is in the log too.
        // The views are copied because they do not own their text.
        log.push_back(std::string(operation) + ":" + std::string(text));
        if (on_event) on_event(text);
        return true;
    }
    std::vector<std::string> log;
    std::function<void(std::string_view)> on_event;
};

// Holds a tint without drawing anything, so a test can read back what the colour and alpha tracks
// wrote.
class TintProbe : public Cloneable<TintProbe>, public Tintable {
public:
    ColorRGBA TintColor() const override { return color; }
    void SetTintColor(const ColorRGBA& c) override { color = c; }
    // Three different channels, none of them 0 or 1, so an alpha track that overwrites the colour
    // shows up.
    ColorRGBA color{0.2f, 0.4f, 0.6f, 1.0f};
};

using Clip = std::shared_ptr<AnimationClip>;

Clip MakeClip(const char* name, float length, AnimationClip::WrapMode wrap) {
    return std::make_shared<AnimationClip>(name, length, wrap);
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = scene.CreateNode("model");
        log = model->AddComponent<EventLog>();
        animator = model->AddComponent<Animator>();
    }
    void Frame(float dt) { scene.Frame(0, dt); }

    Scene scene;
    Node* model = nullptr;
    EventLog* log = nullptr;
    Animator* animator = nullptr;
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(AnimatorTest, TracksDriveTheNodesTheirPathsName) {
    Node* arm = model->CreateChild("arm");
    Node* hand = arm->CreateChild("hand");
    Node* flag = model->CreateChild("flag");
    auto* arm_tint = arm->AddComponent<TintProbe>();
    auto* hand_tint = hand->AddComponent<TintProbe>();
    const Quat turned = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
    auto clip = MakeClip("pose", 1.0f, AnimationClip::ONCE);
    clip->Position("", {{0, {0, 0, 0}}, {1, {0, 2, 0}}})
        .Rotation("arm", {{0, Quat(1, 0, 0, 0)}, {1, turned}})
        .Scale("arm/hand", {{0, {1, 1, 1}}, {1, {3, 1, 1}}})
        .Color("arm/hand", {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}})
        .Alpha("arm", {{0, 1.0f}, {1, 0.0f}})
        .Active("flag", {{0, true}, {0.5f, false}})
        .Position("missing/node", {{0, {9, 9, 9}}});   // no such node: ignored
    animator->SetDefaultState(clip);

    Frame(0.25f);
    EXPECT_TRUE(flag->ActiveSelf());
    Frame(0.25f);
    // Two frames of 0.25 reach 0.5, half of the clip: y is 1 of 2, the arm has turned 45 of 90
    // degrees, and the hand's scale is halfway from 1 to 3.
    EXPECT_NEAR(model->LocalPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(glm::degrees(glm::angle(arm->LocalRotation())), 45.0f, 0.01f);
    EXPECT_NEAR(hand->LocalScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(hand_tint->color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(hand_tint->color.a, 1.0f, 1e-5f);
    // Alpha alone leaves the colour as it was.
    EXPECT_EQ(arm_tint->color, ColorRGBA(0.2f, 0.4f, 0.6f, 0.5f));
    // The flag's key lies at exactly 0.5, and a frame that ends on a key's time already applies
    // it.
    EXPECT_FALSE(flag->ActiveSelf());
}

TEST_F(AnimatorTest, OnceClipHoldsItsLastPoseLoopedClipWraps) {
    Node* arm = model->CreateChild("arm");
    auto once = MakeClip("once", 1.0f, AnimationClip::ONCE);
    once->Position("arm", {{0, {0, 0, 0}}, {1, {1, 0, 0}}});
    auto loop = MakeClip("loop", 1.0f, AnimationClip::LOOP);
    loop->Position("arm", {{0, {0, 0, 0}}, {1, {1, 0, 0}}});
    animator->AddState(once, "state", 1).AddState(loop, "state", 2);

    const struct {
        int state;
        float expected_time;
        bool b_finished;
    } cases[] = {{1, 1.0f, true}, {2, 0.2f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        animator->SetInteger("state", c.state);
        // Three frames make 1.2 seconds for a clip of length 1. The once clip stops at 1.0, while
        // the looped one wraps to 0.2. The second case starts from zero again because the new
        // value selects another state.
        for (int i = 0; i < 3; ++i) Frame(0.4f);
        EXPECT_NEAR(animator->CurrentTime(), c.expected_time, 1e-4f);
        EXPECT_NEAR(arm->LocalPosition().x, c.expected_time, 1e-4f);
        EXPECT_EQ(animator->IsFinished(), c.b_finished);
    }
}

TEST_F(AnimatorTest, ParametersSelectTheFirstMatchingStateElseTheDefault) {
    auto idle = MakeClip("idle", 1, AnimationClip::LOOP);
    auto run = MakeClip("run", 1, AnimationClip::LOOP);
    auto eat = MakeClip("eat", 1, AnimationClip::ONCE);
    auto out = MakeClip("out", 1, AnimationClip::ONCE);
    auto shadowed = MakeClip("shadowed", 1, AnimationClip::ONCE);
    animator->AddState(run, "state", 10)
        .AddState(eat, "state", 21)
        .AddState(shadowed, "state", 10)   // never chosen: "run" comes first
        .AddState(out, {{"out", 1}, {"state", 21, false}})
        .SetDefaultState(idle);
    // The choice is made as soon as the default is set, without waiting for a frame.
    EXPECT_EQ(animator->CurrentClipName(), "idle");
    // A parameter that was never set reads as 0 or false, so conditions can test it without any
    // set-up.
    EXPECT_EQ(animator->GetInteger("never_set"), 0);
    EXPECT_FALSE(animator->GetBool("never_set"));

    // Values carry over from row to row. With out = 1 the state is still 21, so "eat" stays.
    // Setting state to 0 then meets both conditions of "out", and clearing out leaves only the
    // default.
    const struct {
        const char* parameter;
        int value;
        const char* expected;
    } steps[] = {
        {"state", 10, "run"}, {"state", 21, "eat"}, {"out", 1, "eat"},   // "out" also needs state != 21
        {"state", 0, "out"},  {"out", 0, "idle"},   {"state", 10, "run"},
    };
    for (const auto& s : steps) {
        if (std::string_view(s.parameter) == "out")
            animator->SetBool(s.parameter, s.value != 0);
        else
            animator->SetInteger(s.parameter, s.value);
        EXPECT_EQ(animator->CurrentClipName(), s.expected) << s.parameter << "=" << s.value;
        // A bool shares its storage with the integers and reads back as 0 or 1.
        EXPECT_EQ(animator->GetInteger(s.parameter), s.value);
    }
}

TEST_F(AnimatorTest, ANewSelectionRestartsFromZeroTheSameOneDoesNot) {
    auto idle = MakeClip("idle", 2, AnimationClip::LOOP);
    auto run = MakeClip("run", 2, AnimationClip::LOOP);
    idle->Event(0, "Op", "idle0");
    animator->AddState(run, "state", 10).SetDefaultState(idle);
    Frame(0.5f);
    animator->SetInteger("state", 0);   // same value: nothing restarts
    animator->SetInteger("state", 3);   // another value that still selects the default
    Frame(0.5f);
    EXPECT_EQ(animator->CurrentClipName(), "idle");
    // Two frames of 0.5 add up to 1.0, which shows that neither call above set the time back.
    EXPECT_NEAR(animator->CurrentTime(), 1.0f, 1e-5f);
    EXPECT_EQ(log->log, (Texts{"Op:idle0"}));

    animator->SetInteger("state", 10);
    // The time is zero as soon as the parameter changes, before any frame has run.
    EXPECT_EQ(animator->CurrentTime(), 0.0f);
    Frame(0.25f);
    animator->SetInteger("state", 0);
    EXPECT_EQ(animator->CurrentClipName(), "idle");
    EXPECT_EQ(animator->CurrentTime(), 0.0f);
    Frame(0.25f);
    // A restarted clip fires its event at time 0 again, so coming back to "idle" adds a second
    // entry.
    EXPECT_EQ(log->log, (Texts{"Op:idle0", "Op:idle0"}));
}

TEST_F(AnimatorTest, ReactivationRestartsTheSelectedClipAndKeepsParameters) {
    auto idle = MakeClip("idle", 1, AnimationClip::LOOP);
    auto banner = MakeClip("banner", 1, AnimationClip::ONCE);
    banner->Event(0, "CallEvent", "shown").Event(1, "CallEvent", "end");
    animator->AddState(banner, "state", 5).SetDefaultState(idle);
    animator->SetInteger("state", 5);
    // The frame is twice as long as the clip, yet both the start and the end event fire in it,
    // once each.
    Frame(2.0f);
    EXPECT_EQ(log->log, (Texts{"CallEvent:shown", "CallEvent:end"}));
    EXPECT_TRUE(animator->Play("idle"));   // forced clips do not survive re-activation

    model->SetActive(false);
    Frame(0.5f);
    model->SetActive(true);
    EXPECT_EQ(animator->GetInteger("state"), 5);
    // The kept parameter still selects "banner", so the choice is made again from the parameters
    // and not from the last clip played.
    EXPECT_EQ(animator->CurrentClipName(), "banner");
    EXPECT_EQ(animator->CurrentTime(), 0.0f);
    // Reaches the end exactly, and an event at the clip's length still counts as passed.
    Frame(1.0f);
    EXPECT_EQ(log->log, (Texts{"CallEvent:shown", "CallEvent:end", "CallEvent:shown", "CallEvent:end"}));
}

TEST_F(AnimatorTest, OnceClipFiresEachEventOnceIncludingTheStartAndTheEnd) {
    auto clip = MakeClip("c", 1, AnimationClip::ONCE);
    clip->Event(1.0f, "CallEvent", "end").Event(0.5f, "CallEvent", "mid").Event(0, "Start", "");
    animator->SetDefaultState(clip);
    // Frames of 0.25 end at 0.25, 0.5, 0.75 and 1.0, so the start fires in the first, the middle
    // in the second and the end in the fourth. The fifth adds nothing, because the clip stays at
    // its end.
    const Texts after_frame[] = {
        {"Start:"},
        {"Start:", "CallEvent:mid"},
        {"Start:", "CallEvent:mid"},
        {"Start:", "CallEvent:mid", "CallEvent:end"},
        {"Start:", "CallEvent:mid", "CallEvent:end"},
    };
    for (int i = 0; i < 5; ++i) {
        Frame(0.25f);
        EXPECT_EQ(log->log, after_frame[i]) << "after frame " << i + 1;
    }
}

TEST_F(AnimatorTest, OneLongFrameFiresEverySkippedEventInOrder) {
    auto clip = MakeClip("c", 1, AnimationClip::LOOP);
    clip->Event(0.3f, "Op", "c").Event(0.1f, "Op", "a").Event(0.2f, "Op", "b");
    animator->SetDefaultState(clip);
    Frame(0.05f);
    // Goes from 0.05 to 0.55, over all three events. They fire by time, although they were
    // authored as c, a, b.
    Frame(0.5f);
    EXPECT_EQ(log->log, (Texts{"Op:a", "Op:b", "Op:c"}));
    // From 0.55 to 0.65 there is no event, and those already passed must not fire again.
    Frame(0.1f);
    EXPECT_EQ(log->log.size(), 3u);
}

TEST_F(AnimatorTest, LoopWrapFiresTheEndThenTheStartOfTheNextLoop) {
    auto clip = MakeClip("c", 1, AnimationClip::LOOP);
    clip->Event(0, "Op", "start").Event(0.9f, "Op", "end");
    animator->SetDefaultState(clip);
    Frame(0.5f);
    EXPECT_EQ(log->log, (Texts{"Op:start"}));
    Frame(0.6f);   // 0.5 -> 1.1: over the end and the start
    EXPECT_EQ(log->log, (Texts{"Op:start", "Op:end", "Op:start"}));
    // 0.5 + 0.6 = 1.1, less one loop of length 1.
    EXPECT_NEAR(animator->CurrentTime(), 0.1f, 1e-5f);
    log->log.clear();
    // From 0.1 to 2.1: each of the two wraps passes the end at 0.9 and then the start of the next
    // loop.
    Frame(2.0f);   // two whole loops in one frame
    EXPECT_EQ(log->log, (Texts{"Op:end", "Op:start", "Op:end", "Op:start"}));
    log->log.clear();
    // A frame without any time covers no stretch of the clip, so it must not repeat an event next
    // to the current time.
    Frame(0.0f);
    EXPECT_TRUE(log->log.empty());
}

TEST_F(AnimatorTest, HandlerThatDeactivatesTheNodeStopsTheRestOfTheFrame) {
    auto clip = MakeClip("c", 1, AnimationClip::ONCE);
    clip->Event(0.1f, "CloseSelf", "close").Event(0.2f, "CallEvent", "after");
    animator->SetDefaultState(clip);
    // Runs inside the animator's own frame, while it is still going through the events that were
    // passed.
    log->on_event = [this](std::string_view text) {
        if (text == "close") model->SetActive(false);
    };
    Frame(0.5f);
    // The frame also went past 0.2, but "after" is dropped because the node became inactive at
    // 0.1.
    EXPECT_EQ(log->log, (Texts{"CloseSelf:close"}));
    Frame(0.5f);   // inactive: no animation at all
    EXPECT_EQ(log->log.size(), 1u);
    model->SetActive(true);
    // The clip restarted when the node was activated, so 0.15 passes the event at 0.1 once more.
    // Had it gone on from 0.5, nothing would fire.
    Frame(0.15f);
    EXPECT_EQ(log->log, (Texts{"CloseSelf:close", "CloseSelf:close"}));
}

TEST_F(AnimatorTest, HandlerThatChangesTheStateStopsTheOldClipsEvents) {
    auto first = MakeClip("first", 1, AnimationClip::ONCE);
    first->Event(0.1f, "Op", "switch").Event(0.2f, "Op", "old");
    auto second = MakeClip("second", 1, AnimationClip::ONCE);
    second->Event(0, "Op", "new");
    animator->AddState(second, "state", 2).SetDefaultState(first);
    log->on_event = [this](std::string_view text) {
        if (text == "switch") animator->SetInteger("state", 2);
    };
    Frame(0.5f);
    // The frame covers 0.2 as well, but "old" belongs to a clip that is no longer playing.
    EXPECT_EQ(log->log, (Texts{"Op:switch"}));
    EXPECT_EQ(animator->CurrentClipName(), "second");
    // What is left of the frame is not spent on the new clip. It starts at zero, and its event at
    // time 0 waits for the next frame.
    EXPECT_EQ(animator->CurrentTime(), 0.0f);
    Frame(0.1f);
    EXPECT_EQ(log->log, (Texts{"Op:switch", "Op:new"}));
}

TEST_F(AnimatorTest, PlayForcesAKnownClipUntilTheSelectionChanges) {
    auto idle = MakeClip("idle", 1, AnimationClip::LOOP);
    auto extra = MakeClip("extra", 1, AnimationClip::LOOP);
    auto run = MakeClip("run", 1, AnimationClip::LOOP);
    // AddClip makes a clip known to Play without any condition that could select it.
    animator->AddState(run, "state", 10).SetDefaultState(idle).AddClip(extra);
    EXPECT_FALSE(animator->Play("nothing"));
    // A name that is not known changes nothing; the current clip goes on.
    EXPECT_EQ(animator->CurrentClipName(), "idle");
    Frame(0.5f);
    EXPECT_TRUE(animator->Play("extra"));
    EXPECT_EQ(animator->CurrentClipName(), "extra");
    EXPECT_EQ(animator->CurrentTime(), 0.0f);
    animator->SetInteger("state", 10);
    // The forced clip gives way as soon as a parameter change selects another state.
    EXPECT_EQ(animator->CurrentClipName(), "run");
}

TEST_F(AnimatorTest, CloneAnimatesItsOwnSubtreeAndSharesTheClips) {
    Node* sources = scene.CreateNode("sources");
    // The original sits below an inactive node, so it does not animate. Any movement or event on
    // it later would have to come from the clone.
    sources->SetActive(false);
    model->SetParent(sources);
    Node* arm = model->CreateChild("arm");
    auto clip = MakeClip("c", 1, AnimationClip::ONCE);
    clip->Position("arm", {{0, {0, 0, 0}}, {1, {4, 0, 0}}}).Event(1, "CallEvent", "end");
    animator->SetDefaultState(clip);

    // The new parent is active, so the clone runs from the next frame on.
    Node* copy = model->Clone(scene.CreateNode("live"));
    Frame(0.5f);
    Frame(0.5f);
    auto* copy_animator = copy->GetComponent<Animator>();
    ASSERT_NE(copy_animator, nullptr);
    // Both animators hold the very same clip object; only the playback is separate.
    EXPECT_EQ(copy_animator->CurrentClip(), animator->CurrentClip());
    // The path "arm" has to be resolved below the clone. If it still led to the original's arm,
    // that one would have moved to 4 instead.
    EXPECT_NEAR(copy->Find("arm")->LocalPosition().x, 4.0f, 1e-5f);
    EXPECT_EQ(arm->LocalPosition().x, 0.0f);
    EXPECT_EQ(copy->GetComponent<EventLog>()->log, (Texts{"CallEvent:end"}));
    EXPECT_TRUE(log->log.empty());
}
