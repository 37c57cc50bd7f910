/*
 * Turns a recorded stage back into steps and pointer states. NextSteps is the clock: it waits for
 * the stage's INIT, has Start restore the recorded moment, then moves current_ on by one frame per
 * call. Poll only reads the frame current_ stands on, so NextSteps must run before it in each
 * frame. An error text, once set, is not cleared, and later NextSteps calls give -1.
 */
#include "session/ReplayPlayer.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/scene/GameContext.h"
#include "engine/scene/Scene.h"
#include "session/ReplayRecorder.h"
#include "session/StageMapHash.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"

namespace session {

int ReplayPlayer::NextSteps() {
    if (b_done_ || !error_.empty()) return -1;
    if (!b_started_) {
        RoadScene* stage = RoadScene::Find(scene_);
        if (!stage || !stage->stateMachine.IsStateEq(RoadScene::STATE::INIT) || stage->stateMachine.CurrentCounter() != 0) {
            // 3000 calls may give two lead-in steps each; the 3001st sets the error.
            if (++lead_in_frames_ > kMaxLeadInFrames) {
                error_ = "the replay's stage never began (the game did not reach its start within " +
                         std::to_string(kMaxLeadInFrames) + " frames)";
                return -1;
            }
            return kLeadInSteps;
        }
        // After Start the code falls through to the playing below, so frame 0's steps are the
        // first to run on the restored state.
        Start(*stage);
        if (!error_.empty()) return -1;
    } else if (!b_map_checked_ && steps_ > 0) {
        CheckMap();
        if (!error_.empty()) return -1;
    }
    // Tested after the map check, so a replay of one frame still has its map compared on the
    // second call, if that frame ran a step.
    if (next_ >= replay_.frames.size()) {
        b_done_ = true;
        return -1;
    }
    current_ = next_++;
    // Equality is enough because the screens' frames increase. Start applied entry 0; with a
    // second entry at frame 40, that one goes in when current_ is 40.
    if (next_screen_ < replay_.screens.size() && replay_.screens[next_screen_].frame == current_)
        ApplyScreen(replay_.screens[next_screen_++]);
    steps_ += replay_.frames[current_].steps;
    return replay_.frames[current_].steps;
}

void ReplayPlayer::Start(RoadScene& stage) {
    const int built = stage.roadSceneBuilder ? stage.roadSceneBuilder->map_index : -1;
    if (built != replay_.map_index) {
        error_ = "the replay's map " + std::to_string(replay_.map_index) + " is not the one the game began (map " +
                 std::to_string(built) + ")";
        return;
    }
    stage_ = &stage;
    std::copy(std::begin(replay_.random_state), std::end(replay_.random_state), scene_.Context().random_state);
    // What the stage carries across its INIT from the stage before.
    RestoreCarriedState(replay_.carry, stage);
    stage.b_tap = replay_.b_press_at_init;
    if (replay_.b_press_at_init) stage.tap_start_pos.x = replay_.press_x_at_init;
    ApplyScreen(replay_.screens.front());
    b_started_ = true;
}

void ReplayPlayer::CheckMap() {
    b_map_checked_ = true;
    const RoadScene* stage = stage_.Get();
    const RoadSceneBuilder* builder = stage ? stage->roadSceneBuilder.Get() : nullptr;
    if (!builder) return;
    const std::uint64_t built = StageMapHash(*builder);
    if (built != replay_.map_data_hash)
        error_ = "the replay was recorded on other map data (map " + std::to_string(replay_.map_index) +
                 ": map hash " + HashText(replay_.map_data_hash) + ", this game's " + HashText(built) + ")";
}

void ReplayPlayer::ApplyScreen(const REPLAY_SCREEN& screen) {
    engine::Screen::SetSize(screen.width, screen.height);
    if (screen.b_safe_area)
        engine::Screen::SetSafeArea({screen.safe_x, screen.safe_y, screen.safe_width, screen.safe_height});
}

bool ReplayPlayer::Poll(std::uint64_t, engine::PointerState& state) {
    state = engine::PointerState{};
    if (!b_started_ || b_done_) {
        // Start-up: only whether the pointer is held in the frame before the stage counts.
        state.held = replay_.b_held_before;
        state.touch_count = replay_.b_touch_before ? 1 : 0;
        state.position = engine::Vec2(0.0f, kAboveScreen);
        state.first_touch = state.position;
        return true;
    }
    const REPLAY_FRAME& f = replay_.frames[current_];
    state.held = f.b_held;
    state.touch_count = f.b_touch ? 1 : 0;
    if (f.b_exact) {
        state.position = engine::Vec2(f.x, f.y);
    } else {
        const RoadScene* stage = stage_.Get();
        // With the press at x 540, side -1 gives 539. With no press held the base is 0: a press
        // that begins there is held at x 0, and a later side +1 gives x 1, still to its right.
        const float from = f.b_held && stage && stage->b_tap ? stage->tap_start_pos.x : 0.0f;
        state.position = engine::Vec2(from + static_cast<float>(f.side), kAboveScreen);
    }
    state.first_touch = state.position;
    return true;
}

}  // namespace session
