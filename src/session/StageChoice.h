#pragma once
// How the pause screen's Stages page starts a chosen stage: whoever builds the game's scene sets
// `load`, which loads the scene again with the stage builder starting on `map_index`. Unset,
// the page offers no stages.
#include <functional>

#include "engine/scene/Scene.h"

namespace content {

class StageChoice : public engine::SceneSubsystem {
public:
    explicit StageChoice(engine::Scene&) {}
    std::function<void(int map_index)> load;
    // Loads the scene again on today's daily stage (DailyStage.h); unset, no Daily entry.
    std::function<void()> daily;
};

}  // namespace content
