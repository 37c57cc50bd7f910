#pragma once
// Reads the running stage into the trace snapshot after every fixed step. Finds the stage
// controller once (below the scene root "Game") and keeps a handle to it; before the stage
// exists the stage fields keep their defaults.
#include <cstdint>
#include <vector>

#include "engine/scene/Object.h"

struct TraceSnapshot;
class RoadScene;
class RoadSceneBuilder;

namespace engine {
class Node;
class Scene;
}  // namespace engine

class StageTrace {
public:
    explicit StageTrace(engine::Scene& scene) : scene_(scene) {}
    void Fill(TraceSnapshot& snapshot);
    RoadScene* Stage();   // null until the stage controller exists

private:
    engine::Scene& scene_;
    engine::Handle<RoadScene> stage_;
    engine::Handle<const RoadSceneBuilder> builder_;   // on the stage's node
    engine::Handle<engine::Node> banners_[3];
    // Each member's last formation slot this step, by the member's object slot: valid where
    // seen_ holds this step's stamp. Grows only when the object table has.
    std::vector<int> last_slot_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
};
