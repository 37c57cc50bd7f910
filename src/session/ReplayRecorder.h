#pragma once
// Records one stage of a game as a replay while it plays: from the frame that runs the stage's
// INIT to the last frame before the next stage's (or the end of the run). It watches the
// frame loop (FrameObserver) and reads the game, never writes it:
//   before a frame   the start (the stage at INIT: the random state, language, screen, the
//                    steering press it carries) and the end; screen changes;
//   after its steps  the steps and the pointer as the game read it; the side of the steering
//                    press from the stage's own press position;
//   after its update whether a press or release landed on the UI (then its exact position).
// A press whose position the stage compares later while a position on the UI is exact has its
// first frame made exact too (see Finish), so a replay's press positions are the recorded ones
// wherever they meet an exact one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/math/Types.h"
#include "engine/scene/Object.h"
#include "session/Replay.h"

class RoadScene;

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace session {

// What the stage carries across its INIT, read at the INIT and restored there by the player.
REPLAY_CARRY CarriedState(const RoadScene& stage);
void RestoreCarriedState(const REPLAY_CARRY& carry, RoadScene& stage);

class ReplayRecorder final : public engine::FrameObserver {
public:
    // `stage` names which stage of the run to record: 1 the first.
    explicit ReplayRecorder(engine::Scene& scene, int stage = 1);

    void BeforeFrame(int steps) override;
    void AfterSteps(int steps) override;
    void AfterUpdate() override;

    // The steps now run belong to the recorded stage (from its INIT on).
    bool Recording() const { return state_ == STATE::RECORDING; }
    bool Done() const { return state_ == STATE::DONE; }
    bool Began() const { return state_ != STATE::WAITING; }
    // Ends a stage still recording (the run ends): what has been recorded is the replay.
    void Stop();
    // Once Done: the replay, its stage hash for the caller to set.
    Replay& Result() { return replay_; }

private:
    enum class STATE { WAITING, RECORDING, DONE };
    struct PRESS_START {
        std::size_t frame;   // the frame that gave the stage its press position
        engine::Vec2 position;
    };
    void Start(RoadScene& stage);
    void Finish();
    bool OnUi(engine::Vec2 position);

    engine::Scene& scene_;
    int stage_to_record_;
    int stages_seen_ = 0;
    bool b_init_counted_ = false;   // the INIT waiting now has been counted
    STATE state_ = STATE::WAITING;
    Replay replay_;
    engine::Handle<RoadScene> stage_;
    std::uint64_t steps_ = 0;
    bool b_map_hashed_ = false;
    bool b_press_before_ = false;   // the stage held a press position when this frame began
    bool b_held_before_ = false;    // the pointer in the frame before
    bool b_edge_on_ui_ = false;     // this frame's press or release met the UI after its steps
    std::vector<PRESS_START> press_starts_;
    std::vector<std::size_t> exact_while_pressed_;   // frames exact while a press position held
    std::vector<engine::Node*> hits_;
};

}  // namespace session
