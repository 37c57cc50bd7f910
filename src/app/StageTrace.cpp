/*
 * Copies the running stage's state into a trace snapshot, working inwards: shared fog values, the
 * stage controller, the builder on its node, then the stage data with its members and enemies.
 * Fill stops early when the controller or its data is missing, and what was written up to then
 * stands. Stage() supplies the controller and the banner nodes found along with it, so Fill calls
 * it before it looks at banners. Formation slots go through tables that outlive the call and are
 * told apart by a stamp rather than cleared.
 */
#include "app/StageTrace.h"

#include <algorithm>

#include "actors/Enemy.h"
#include "actors/EnemyAI.h"
#include "actors/Spear.h"
#include "actors/TeamMember.h"
#include "app/TraceWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "presentation/HalfLightManager.h"
#include "presentation/HalfLightParam.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"

namespace {

const char* const kBanners[3] = {"READY_START", "FAILED", "COMPLETE"};

void SetPosition(TraceActor& actor, const engine::Node* node) {
    const engine::Vec3 p = node->Position();
    actor.x = p.x;
    actor.y = p.y;
    actor.z = p.z;
}

bool IsBossPhase(RoadScene::STATE s) {
    return s == RoadScene::STATE::BOSS_BATTLE_START || s == RoadScene::STATE::BOSS_BATTLE ||
           s == RoadScene::STATE::BOSS_BATTLE_WIN_PRE || s == RoadScene::STATE::BOSS_BATTLE_WIN ||
           s == RoadScene::STATE::BOSS_BATTLE_LOSE;
}

}  // namespace

// The banner handles are refreshed only together with the stage handle, so once stage_ yields
// null, the next stage found brings its own banner nodes.
RoadScene* StageTrace::Stage() {
    if (RoadScene* stage = stage_.Get()) return stage;
    RoadScene* stage = RoadScene::Find(scene_);
    if (stage) {
        engine::Node* root = stage->GetNode();
        stage_ = engine::Handle<RoadScene>(stage);
        for (int i = 0; i < 3; ++i)
            banners_[i] = engine::Handle<engine::Node>(root->Find(std::string("Effect2D/Canvas/Area/") + kBanners[i]));
    }
    return stage;
}

void StageTrace::Fill(TraceSnapshot& s) {
    const auto& half_light = HalfLightManager::State();
    // Fallback values: the stage's own HalfLightParam overwrites both below when it has one.
    s.fog_near = half_light.halflight_fog[0];
    s.fog_far = half_light.halflight_fog[1];
    RoadScene* stage = Stage();
    if (!stage) return;
    const auto state = static_cast<RoadScene::STATE>(stage->stateMachine.CurrentState());
    s.phase = RoadScene::StateName(state);
    s.phase_cnt = stage->stateMachine.CurrentCounter();
    s.center_t = stage->center_t;
    s.boss_hp = stage->boss_hp;
    s.boss_hp_max = stage->boss_hp_max;
    s.boss_step = static_cast<int>(stage->boss_step);
    if (stage->halfLightParam) {
        s.fog_near = stage->halfLightParam->halflight_fog_near;
        s.fog_far = stage->halfLightParam->halflight_fog_far;
    }
    // Read the builder on the stage node: the controller knows it only once it has initialised.
    const RoadSceneBuilder* builder = builder_.Get();
    if (!builder) {
        builder = stage->GetNode()->GetComponent<RoadSceneBuilder>();
        builder_ = engine::Handle<const RoadSceneBuilder>(builder);
    }
    if (builder) s.map_index = builder->map_index;
    s.banner = {};
    // There is no break, so if several banners are active the last in the table wins: COMPLETE
    // over FAILED over READY_START.
    for (int i = 0; i < 3; ++i)
        if (const engine::Node* b = banners_[i].Get(); b && b->ActiveInHierarchy()) s.banner = kBanners[i];

    s.members.clear();
    s.enemies.clear();
    s.has_boss = false;
    s.boss_state = {};
    s.spears_flying = 0;
    s.live = 0;
    RoadSceneData* data = stage->roadSceneData.Get();
    if (!data) return;
    if (data->center_points) s.steer_x = data->center_points->LocalPosition().x;

    // The last slot that holds each member: one pass over the slots from the back.
    if (++stamp_ == 0) {   // wrapped: forget every older stamp
        std::fill(seen_.begin(), seen_.end(), 0u);
        // Zero is what resize gives entries never seen, so a live stamp must not be zero or those
        // would pass as seen.
        stamp_ = 1;
    }
    for (std::size_t k = data->team_slots.size(); k-- > 0;) {
        const TeamMember* m = data->team_slots[k];
        if (!m) continue;
        const std::uint32_t id = m->SlotIndex();
        if (id >= seen_.size()) {
            // Grows past double to keep resizes rare: id 10 with 4 entries gives 10 + 1 + 4 = 15.
            // Both tables must keep the same size, as one index serves both.
            seen_.resize(id + 1 + seen_.size(), 0u);
            last_slot_.resize(seen_.size(), -1);
        }
        // Coming from the back, the first hit is the highest slot: a member in slots 2 and 5 keeps
        // 5.
        if (seen_[id] == stamp_) continue;
        seen_[id] = stamp_;
        last_slot_[id] = static_cast<int>(k);
    }

    int run_live = 0;
    // The list was cleared above, so each entry starts from its defaults and a member's hp stays
    // 0.
    s.members.resize(data->team_members.size());
    for (std::size_t i = 0; i < data->team_members.size(); ++i) {
        const TeamMember* m = data->team_members[i];
        TraceActor& a = s.members[i];
        a.state = TeamMember::StateName(static_cast<TeamMember::STATE>(m->stateMachine.CurrentState()));
        const std::uint32_t id = m->SlotIndex();
        // The size check must come first, as a member in no slot may have an id beyond the table;
        // it gets -1, as does one with an old stamp.
        a.slot = id < seen_.size() && seen_[id] == stamp_ ? last_slot_[id] : -1;
        SetPosition(a, m->GetNode());
        if (m->IsActiveState() && !m->IsTakeAway()) ++run_live;
    }
    // The run counts fighting members in the list; the boss battle counts them in the slots.
    s.live = IsBossPhase(state) ? stage->GetLiveCount() : run_live;

    s.enemies.resize(data->enemies.size());
    for (std::size_t i = 0; i < data->enemies.size(); ++i) {
        const Enemy* e = data->enemies[i];
        TraceActor& a = s.enemies[i];
        a.state = e->enemyAI ? e->enemyAI->StateName() : std::string_view();
        a.hp = e->hit_point;
        SetPosition(a, e->GetNode());
    }
    // A boss without an AI still sets has_boss, with an empty state.
    if (const Enemy* boss = data->enemy_boss) {
        s.has_boss = true;
        if (boss->enemyAI) s.boss_state = boss->enemyAI->StateName();
    }
    for (const Spear* spear : data->weapons)
        if (spear->move_t >= 0 && spear->GetNode()->ActiveSelf()) ++s.spears_flying;
}
