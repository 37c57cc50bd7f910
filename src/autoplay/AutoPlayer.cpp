#include "autoplay/AutoPlayer.h"

#include <cmath>

#include "actors/Enemy.h"
#include "actors/TeamMember.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"

namespace autoplay {

namespace {

constexpr float kLookAhead = 36.0f;   // enemies and allies further ahead are ignored
constexpr float kSpread = 2.6f;       // how wide an enemy's threat reaches sideways

// A point in the course centre's frame: x across the road, z ahead.
engine::Vec3 ToCenter(const engine::Node* center, const engine::Vec3& world) {
    return glm::inverse(center->Rotation()) * (world - center->Position());
}

}  // namespace

RoadScene* AutoPlayer::Stage() {
    if (RoadScene* stage = stage_.Get()) return stage;
    engine::Node* root = scene_.Find("Game/RoadSceneRoot");
    RoadScene* stage = root ? root->GetComponent<RoadScene>() : nullptr;
    stage_ = engine::Handle<RoadScene>(stage);
    return stage;
}

float AutoPlayer::TargetSteer(const RoadScene& stage) const {
    const RoadSceneData* data = stage.roadSceneData.Get();
    if (!data || !data->center || !data->center_points) return 0;
    const float current = data->center_points->LocalPosition().x;
    float best_x = current, best_cost = 1e30f;
    for (int i = 0; i <= 24; ++i) {
        const float x = -6.0f + 0.5f * static_cast<float>(i);
        float cost = 0.02f * std::abs(x - current);
        for (const Enemy* e : data->enemies) {
            if (e->hit_point <= 0) continue;
            const engine::Vec3 p = ToCenter(data->center, e->GetNode()->Position());
            if (p.z < -2.0f || p.z > kLookAhead) continue;
            const float near = 1.0f + (kLookAhead - p.z) / kLookAhead;   // the closer, the worse
            const float dx = (x - p.x) / kSpread;
            cost += near * std::exp(-0.5f * dx * dx);
        }
        for (const TeamMember* m : data->team_members) {
            if (m->stateMachine.CurrentState() != static_cast<int>(TeamMember::STATE::HOLD)) continue;
            const engine::Vec3 p = ToCenter(data->center, m->GetNode()->Position());
            if (p.z < 0 || p.z > kLookAhead) continue;
            const float dx = (x - p.x) / 3.0f;
            cost -= 0.4f * std::exp(-0.5f * dx * dx);
        }
        if (cost < best_cost) {
            best_cost = cost;
            best_x = x;
        }
    }
    return best_x;
}

bool AutoPlayer::Poll(std::uint64_t /*frame*/, engine::PointerState& state) {
    const engine::Vec2 origin(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.75f);
    state = engine::PointerState{};
    state.position = origin;
    RoadScene* stage = Stage();
    if (!stage || stage->stateMachine.CurrentState() != static_cast<int>(RoadScene::STATE::RUN)) return true;

    state.held = true;
    state.touch_count = 1;
    if (stage->b_tap && stage->roadSceneData && stage->roadSceneData->center_points) {
        // The press is tracked: lean towards the wanted offset.
        const float current = stage->roadSceneData->center_points->LocalPosition().x;
        const float delta = TargetSteer(*stage) - current;
        if (delta > kDeadBand) state.position.x = stage->tap_start_pos.x + kSteerOffset;
        if (delta < -kDeadBand) state.position.x = stage->tap_start_pos.x - kSteerOffset;
    }
    state.first_touch = state.position;
    return true;
}

}  // namespace autoplay
