#pragma once
// A built-in player for --autoplay: holds the pointer during the run and keeps it to one
// side of where the press began, steering the squad away from the enemies ahead and towards
// the allies waiting on poles. Between runs it lets go, so that every run starts a fresh
// press. It reads the stage below the scene root "Game".
#include <cstdint>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"

class RoadScene;

namespace engine {
class Scene;
}

namespace autoplay {

class AutoPlayer : public engine::PointerSource {
public:
    explicit AutoPlayer(engine::Scene& scene) : scene_(scene) {}
    bool Poll(std::uint64_t frame, engine::PointerState& state) override;

    // The sideways offset (the steered point's local x) the player wants, from -6 to 6.
    float TargetSteer(const RoadScene& stage) const;

    // Pixels to the side of the press origin while steering.
    static constexpr float kSteerOffset = 60.0f;
    // Closer than this to the target the pointer rests on the origin.
    static constexpr float kDeadBand = 0.25f;

private:
    RoadScene* Stage();

    engine::Scene& scene_;
    engine::Handle<RoadScene> stage_;
};

}  // namespace autoplay
