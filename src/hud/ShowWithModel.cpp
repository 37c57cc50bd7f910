/*
 * Scales its node to one or zero each time the sibling "srt" switches or the enemy beside it runs
 * out of hit points.
 */
#include "hud/ShowWithModel.h"

#include "actors/Enemy.h"
#include "engine/scene/Node.h"

namespace content {

void ShowWithModel::LateUpdate() {
    engine::Node* model = model_.Get();
    if (!model) {
        engine::Node* parent = GetNode()->Parent();
        model = parent ? parent->Find("srt") : nullptr;
        // No model yet: the search is repeated next frame.
        if (!model) return;
        model_ = engine::Handle<engine::Node>(model);
        if (Enemy* enemy = parent->GetComponent<Enemy>()) enemy_ = engine::Handle<Enemy>(enemy);
    }
    const Enemy* enemy = enemy_.Get();
    const bool b_show = model->ActiveSelf() && (!enemy || enemy->hit_point > 0);
    if (b_show == b_shown_) return;
    b_shown_ = b_show;
    GetNode()->SetLocalScale(engine::Vec3(b_show ? 1.0f : 0.0f));
}

}  // namespace content
