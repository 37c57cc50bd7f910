#include "hud/SquadBadge.h"

#include <string>

#include "actors/TeamMember.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Node.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"

namespace hud {

RoadScene* SquadBadge::Stage() {
    if (RoadScene* stage = stage_.Get()) return stage;
    for (engine::Node* n = GetNode()->Parent(); n; n = n->Parent())
        if (auto* stage = n->GetComponent<RoadScene>()) {
            stage_ = engine::Handle<RoadScene>(stage);
            return stage;
        }
    return nullptr;
}

int SquadBadge::CountFighters(const RoadScene& stage) {
    if (!stage.roadSceneData) return 0;
    int count = 0;
    for (const TeamMember* m : stage.roadSceneData->team_members)
        if (m->IsActiveState() && !m->IsTakeAway()) ++count;
    return count;
}

void SquadBadge::LateUpdate() {
    RoadScene* stage = Stage();
    engine::Node* sign = sign_.Get();
    if (!sign) {
        sign = GetNode()->Find("sign");
        if (!sign) return;
        sign_ = engine::Handle<engine::Node>(sign);
        engine::Node* text = sign->Find("TextMesh");
        text_ = text ? text->GetComponent<engine::TextMesh3D>() : nullptr;
    }
    if (!stage) return;
    const auto state = static_cast<RoadScene::STATE>(stage->stateMachine.CurrentState());
    const bool b_show = state == RoadScene::STATE::RUN;
    if (sign->ActiveSelf() != b_show) sign->SetActive(b_show);
    if (!b_show) return;
    const int count = CountFighters(*stage);
    if (count == shown_count_) return;
    shown_count_ = count;
    if (text_) text_->SetText(std::to_string(count));
}

}  // namespace hud
