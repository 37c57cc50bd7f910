#pragma once
// Plays a replay into a freshly built game: it drives the frames (the steps of each) and is the
// pointer the game reads. Until the stage reaches its INIT the game starts up at two steps a
// frame; at the INIT the player restores what the replay holds of that moment (the random
// generator's state, the screen, the steering press the stage carries), then plays the
// replay's frames one by one. After the first steps it checks that the stage was built from
// the replay's map data.
//
// The pointer it gives: the exact position where the replay has one; elsewhere a point far
// above the screen (so it meets no UI) lying on the recorded side of the stage's press
// position, 1 pixel off, or at x 0 where the stage holds no press (where a press begins, the
// stage then takes that point as its press position).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "session/Replay.h"

class RoadScene;

namespace engine {
class Scene;
}

namespace session {

class ReplayPlayer final : public engine::PointerSource {
public:
    static constexpr int kLeadInSteps = 2;
    static constexpr int kMaxLeadInFrames = 3000;   // start-up waits for nothing longer
    static constexpr float kAboveScreen = -100000.0f;

    ReplayPlayer(engine::Scene& scene, const Replay& replay) : scene_(scene), replay_(replay) {}

    // The steps of the next frame, or -1 once every frame is played or the replay cannot go
    // on (Error). Called before each frame.
    int NextSteps();
    bool Poll(std::uint64_t frame, engine::PointerState& state) override;

    // The steps now run belong to the replayed stage.
    bool Playing() const { return b_started_ && !b_done_ && error_.empty(); }
    bool Done() const { return b_done_; }
    // Why the replay stopped before its end ("" while it plays or once it is done).
    const std::string& Error() const { return error_; }
    std::size_t FramesPlayed() const { return b_started_ ? next_ : 0; }

private:
    void Start(RoadScene& stage);
    void CheckMap();
    void ApplyScreen(const REPLAY_SCREEN& screen);

    engine::Scene& scene_;
    const Replay& replay_;
    engine::Handle<RoadScene> stage_;
    bool b_started_ = false;
    bool b_done_ = false;
    bool b_map_checked_ = false;
    int lead_in_frames_ = 0;
    std::size_t next_ = 0;      // the frame NextSteps gives next
    std::size_t current_ = 0;   // the frame being played
    std::size_t next_screen_ = 1;
    std::uint64_t steps_ = 0;
    std::string error_;
};

}  // namespace session
