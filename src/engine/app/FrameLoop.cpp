/*
 * Runs the game's frames in one fixed order, turns real time into fixed steps, and decides which
 * paused frames are worth running. Drivers reach Run through the RunFrame overloads, and the
 * headless runs ask for two steps a frame. In the page a headless run is instead cut into batches
 * driven by the browser's main loop, with its state kept in a static.
 */
#include "engine/app/FrameLoop.h"

#ifdef SPEAR_WEB
#include <emscripten.h>
#endif

#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace engine {

void FrameLoop::Run(int fixed_steps, float frame_dt, bool b_dt_from_steps) {
    if (frame_observer_) frame_observer_->BeforeFrame(fixed_steps);
    const bool b_paused = scene_.Paused();
    if (b_paused != b_was_paused_) {
        b_was_paused_ = b_paused;
        Input::ReleaseUntilUp();
    }
    // Must precede the next line: a paused frame whose time comes from its steps then gets a dt of
    // 0, while a dt passed in by the caller is kept.
    if (b_paused) fixed_steps = 0;
    if (b_dt_from_steps) frame_dt = static_cast<float>(fixed_steps) * Time::kFixedDelta;
    Input::BeginFrame(frames_);
    Assets::Poll();
    ++frames_;
    scene_.BeginFrame();
    for (int i = 0; i < fixed_steps; ++i) {
        scene_.FixedStep();
        if (step_observer_) step_observer_();
    }
    if (frame_observer_) frame_observer_->AfterSteps(fixed_steps);
    scene_.FrameUpdate(frame_dt);
    if (frame_observer_) frame_observer_->AfterUpdate();
    if (drawer_) drawer_();
    scene_.EndFrame();
}

int StepAccumulator::Advance(double real_seconds) {
    constexpr double kStep = 1.0 / Time::kFixedStepsPerSecond;
    constexpr double kSlack = 1e-7;   // a frame of exactly 1/30 s is two steps despite rounding
    if (real_seconds > 0) pending_ += real_seconds;
    int steps = 0;
    while (pending_ + kSlack >= kStep && steps < kMaxStepsPerFrame) {
        // The slack can grant a step slightly early, so the remainder is clamped to keep it from
        // going negative.
        pending_ = pending_ - kStep > 0.0 ? pending_ - kStep : 0.0;
        ++steps;
    }
    // At the cap, a backlog of a whole step or more is dropped: after a 1 s stall, 8 steps run and
    // the other 52/60 s is lost. A remainder shorter than a step is kept.
    if (steps == kMaxStepsPerFrame && pending_ + kSlack >= kStep) pending_ = 0.0;
    return steps;
}

// Call it once per driver frame, since it detects the start of a pause by comparing with the
// previous call. That frame and the next 8 quiet ones return true, then false until a change.
bool PausedFrames::Wanted(bool b_paused, bool b_changed) {
    const bool b_began = b_paused && !b_was_paused_;
    b_was_paused_ = b_paused;
    if (!b_paused || b_began || b_changed) {
        quiet_ = 0;
        return true;
    }
    if (quiet_ >= kSettleFrames) return false;
    ++quiet_;
    return true;
}

void RunHeadless(FrameLoop& loop, std::uint64_t frames, const std::function<bool()>& should_stop) {
    constexpr int kStepsPerFrame = Time::kFixedStepsPerSecond / 30;
    for (std::uint64_t i = 0; i < frames; ++i) {
        loop.RunFrame(kStepsPerFrame);
        if (should_stop && should_stop()) break;
    }
}

#ifdef SPEAR_WEB
namespace {

struct PAGE_HEADLESS {
    FrameLoop* loop = nullptr;
    std::uint64_t frames_left = 0;
    std::function<bool()> should_stop;
    std::function<void()> done;
};

// A batch of frames per browser task keeps the run fast; a fetch stops the batch until it lands.
void PageHeadlessTick(void* arg) {
    constexpr int kFramesPerTask = 240;
    constexpr int kStepsPerFrame = Time::kFixedStepsPerSecond / 30;
    auto& run = *static_cast<PAGE_HEADLESS*>(arg);
    for (int i = 0; i < kFramesPerTask && run.frames_left > 0 && !Assets::Fetching(); ++i) {
        run.loop->RunFrame(kStepsPerFrame);
        --run.frames_left;
        // Zeroing the count ends the batch and lets this same tick go on to cancel the loop and
        // call done.
        if (run.should_stop && run.should_stop()) run.frames_left = 0;
    }
    if (run.frames_left > 0) return;
    emscripten_cancel_main_loop();
    if (run.done) run.done();
}

}  // namespace
#endif

void RunHeadlessThen(FrameLoop& loop, std::uint64_t frames, std::function<bool()> should_stop,
                     std::function<void()> done) {
#ifdef SPEAR_WEB
    static PAGE_HEADLESS run;   // lives as long as the page: the main loop never returns here
    run = {&loop, frames, std::move(should_stop), std::move(done)};
    if (frames == 0) return run.done ? run.done() : void();
    // The final 1 makes Emscripten leave the caller by throwing, so code after this call does not
    // run.
    emscripten_set_main_loop_arg(PageHeadlessTick, &run, 0, 1);
#else
    RunHeadless(loop, frames, should_stop);
    if (done) done();
#endif
}

}  // namespace engine
