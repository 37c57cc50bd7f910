#pragma once
// One rendered frame in the engine's order: input, fixed steps, frame phases, draw,
// end-of-frame destruction. Both drivers (headless and window) go through it.
#include <cstdint>
#include <functional>

#include "engine/scene/Time.h"

namespace engine {

class Scene;

// Watches each frame at three points (a replay's recorder): ahead of the input and the steps,
// with the steps the driver asks for; once the steps are done (with the steps run: none while
// paused), before the frame's update; and after the update (clicks included), before drawing.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void BeforeFrame(int /*steps*/) {}
    virtual void AfterSteps(int /*steps*/) {}
    virtual void AfterUpdate() {}
};

class FrameLoop {
public:
    explicit FrameLoop(Scene& scene) : scene_(scene) {}

    void SetStepObserver(std::function<void()> observer) { step_observer_ = std::move(observer); }
    void SetDrawer(std::function<void()> drawer) { drawer_ = std::move(drawer); }
    void SetFrameObserver(FrameObserver* observer) { frame_observer_ = observer; }   // null: none

    // A paused scene runs no fixed steps whatever the driver asks; when a pause begins or ends
    // the held pointer is let go (Input::ReleaseUntilUp).
    void RunFrame(int fixed_steps, float frame_dt) { Run(fixed_steps, frame_dt, false); }
    // Animation time from the steps: the frame's update covers the game time of the steps it
    // runs (1/60 s each; none while paused), so that when an animation event fires, relative
    // to the steps, depends on the steps of each frame alone and never on the clock. Headless,
    // two steps: 1/30 s.
    void RunFrame(int fixed_steps) { Run(fixed_steps, 0.0f, true); }
    std::uint64_t Frames() const { return frames_; }
    Scene& GetScene() { return scene_; }

private:
    void Run(int fixed_steps, float frame_dt, bool b_dt_from_steps);

    Scene& scene_;
    std::function<void()> step_observer_;
    std::function<void()> drawer_;
    FrameObserver* frame_observer_ = nullptr;
    std::uint64_t frames_ = 0;
    bool b_was_paused_ = false;
};

// "Fix your timestep": real time in, fixed steps out, at most kMaxStepsPerFrame per frame so
// that a stall never snowballs (the time beyond that is dropped).
class StepAccumulator {
public:
    static constexpr int kMaxStepsPerFrame = 8;
    int Advance(double real_seconds);
    double Pending() const { return pending_; }
    void Reset() { pending_ = 0.0; }   // a pause: time then is never made up afterwards

private:
    double pending_ = 0.0;
};

// A paused game costs nothing while nothing changes: a window driver runs (and draws) a
// paused frame only for a moment after the pause began or something the player did (the
// pointer, a key, the window's size) changed, so the pause screen is drawn when it changes and
// never in between. `b_changed` says whether anything did since the last frame it saw.
class PausedFrames {
public:
    static constexpr int kSettleFrames = 8;   // frames that show a change (a pressed button's look)
    bool Wanted(bool b_paused, bool b_changed);

private:
    bool b_was_paused_ = false;
    int quiet_ = 0;   // paused frames since the last change
};

// Headless: every frame covers exactly 1/30 s of game time, two fixed steps.
void RunHeadless(FrameLoop& loop, std::uint64_t frames, const std::function<bool()>& should_stop = {});
// The same run, then `done`. In the page a load finishes between the browser's tasks, never
// inside a frame: there the frames run from the browser's main loop, each once nothing is being
// fetched (as the desktop's Poll waits for its reads), and the call never returns.
void RunHeadlessThen(FrameLoop& loop, std::uint64_t frames, std::function<bool()> should_stop,
                     std::function<void()> done);

}  // namespace engine
