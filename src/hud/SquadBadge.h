#pragma once
// The squad's head count, floating over the front of the formation while the team runs. It
// reads the stage controller above its node and rewrites its 3D text only when the count
// changes; outside the start and run phases it hides its child "sign".
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class RoadScene;

namespace engine {
class Node;
class TextMesh3D;
}  // namespace engine

namespace hud {

class SquadBadge : public engine::Cloneable<SquadBadge> {
public:
    SquadBadge() : Cloneable(engine::PHASE_LATE) {}
    void LateUpdate() override;

    // Fighting members of the list that are not being carried off.
    static int CountFighters(const RoadScene& stage);

private:
    RoadScene* Stage();

    engine::Handle<RoadScene> stage_;
    engine::Handle<engine::Node> sign_;
    engine::TextMesh3D* text_ = nullptr;   // below sign_, lives as long as it
    int shown_count_ = -1;
};

}  // namespace hud
