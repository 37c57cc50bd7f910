#pragma once
// Ends a daily stage: once the stage has ended (a win, a loss or a road failure) and the next
// build begins, the scene loads again on the player's campaign stage through StageChoice, as the
// Stages page does. The stage flow itself is left alone. On "Game" after the stage root, so it
// sees each step's phase.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class RoadScene;

namespace content {

class DailyReturn : public engine::Cloneable<DailyReturn> {
public:
    void FixedUpdate() override;

    int return_map_index = 0;   // the campaign's stage the player came from

private:
    engine::Handle<RoadScene> stage_;
    bool b_ended_ = false;
    bool b_returning_ = false;
};

}  // namespace content
