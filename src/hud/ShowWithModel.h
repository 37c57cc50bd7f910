#pragma once
// Hides its node (by scaling it to zero) while the sibling model root "srt" is switched off,
// so that an enemy's number does not float in the air while the enemy itself is culled for
// being far from the camera, and once the enemy beside it has no hit points left: a beaten
// enemy's number would only read "0" while it falls towards the camera. The number's own
// active flag stays the enemy's to switch.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class Enemy;

namespace engine {
class Node;
}

namespace content {

class ShowWithModel : public engine::Cloneable<ShowWithModel> {
public:
    void LateUpdate() override;
    void RemapClone(const engine::CloneMap& map) override {
        model_ = map.Map(model_);
        enemy_ = map.Map(enemy_);
    }

private:
    engine::Handle<engine::Node> model_;
    engine::Handle<Enemy> enemy_;
    bool b_shown_ = true;
};

}  // namespace content
