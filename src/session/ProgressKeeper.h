#pragma once
// Saves the map the stage is on whenever it changes: it watches the stage builder's
// map_index below the scene root "Game" and hands each new value to the scene's
// ProgressStore. The stage flow itself is left alone.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class RoadSceneBuilder;

namespace content {

class ProgressKeeper : public engine::Cloneable<ProgressKeeper> {
public:
    void LateUpdate() override;

private:
    engine::Handle<RoadSceneBuilder> builder_;
    int seen_map_ = -1;
};

}  // namespace content
