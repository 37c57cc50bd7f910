#pragma once
// The start shot looks at the squad from just ahead of it; a waiting ally whose pole stands
// between that camera and the squad would fill the frame for the whole start banner. While
// the stage starts, such an ally is not drawn (its renderers are switched off, nothing else);
// once the camera has swung behind the squad, or the run begins, it is drawn again and comes
// out of the fog like any actor switched on. Only the look changes.
#include <array>

#include "engine/math/Types.h"
#include "engine/scene/Object.h"

namespace engine {
class Component;
class Node;
}  // namespace engine
class FadeIns;
class RoadSceneData;

class StartViewClear {
public:
    static constexpr int kSlots = 256;   // renderers switched off at once (a few allies' worth)

    // `b_starting`: the stage shows its start banner. `camera`: the node drawing the view.
    void Update(const RoadSceneData& data, const engine::Node* camera, bool b_starting, FadeIns& fades);
    void Clear();   // draws again whatever is hidden
    int Hidden() const { return count_; }

    // Whether a point stands nearer the camera than the squad along the line of sight, and
    // not behind the camera: what would hide the squad in the start shot.
    static bool Blocks(const engine::Vec3& camera, const engine::Vec3& squad, const engine::Vec3& point);

private:
    void Hide(engine::Node* node);
    void Show(const engine::Node* member, FadeIns& fades);

    struct SLOT {
        engine::Handle<engine::Node> member;
        engine::Handle<engine::Component> renderer;
    };
    std::array<SLOT, kSlots> slots_{};
    int count_ = 0;
};
