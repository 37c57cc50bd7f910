#include "autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actors/Enemy.h"
#include "actors/EnemyAI.h"
#include "actors/TeamMember.h"
#include "core/KeyFrameList.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"

namespace autoplay {

namespace {

constexpr float kLookAhead = 40.0f;   // enemies further ahead are not yet a concern
constexpr float kRunSpeed = 4.0f;     // the squad's speed along the course and across it
constexpr float kChargeSpeed = 2.0f;  // an enemy's charge
constexpr float kChargeReach = 26.0f; // about how far ahead of the squad an enemy starts its charge
constexpr float kReach = 1.0f;        // an enemy seizes a member this close
constexpr float kMargin = 0.9f;       // kept clear on top of the reach
constexpr float kRoadHalf = 6.0f;     // the steered point's range
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kLag = 0.4f;          // seconds members take to follow a turn
constexpr float kKeepPlan = 0.15f;    // how much better another offset must be to change plans
constexpr int kGoals = 24;            // offsets tried: -6 to 6 in steps of a half
constexpr float kOut = std::numeric_limits<float>::infinity();   // an offset that cannot win

// The course line's point at world depth `z` (the course always advances along +z) and its
// direction there.
engine::Vec3 CourseAt(const KeyFrameList::List& course, float z, engine::Vec3& ahead) {
    std::size_t i = 0;
    while (i + 2 < course.size() && course[i + 1].pos.z <= z) ++i;
    if (course.size() < 2) return course.empty() ? engine::Vec3(0.0f) : course[0].pos;
    const engine::Vec3 a = course[i].pos, b = course[i + 1].pos;
    ahead = glm::normalize(engine::Vec3(b.x - a.x, 0, b.z - a.z));
    const float f = std::clamp((z - a.z) / std::max(b.z - a.z, 1e-3f), 0.0f, 1.0f);
    return a + (b - a) * f;
}

}  // namespace

RoadScene* AutoPlayer::Stage() {
    if (RoadScene* stage = stage_.Get()) return stage;
    RoadScene* stage = RoadScene::Find(scene_);
    stage_ = engine::Handle<RoadScene>(stage);
    return stage;
}

float AutoPlayer::TargetSteer(const RoadScene& stage) {
    const RoadSceneData* data = stage.roadSceneData.Get();
    if (!data || !data->center || !data->center_points) return 0;
    const SQUAD squad = MeasureSquad(*data);
    GatherThreats(*data, squad);
    ForecastThreats(squad);
    target_ = ChooseOffset(squad);
    return target_;
}

float AutoPlayer::SquadXAt(const SQUAD& s, float goal, float t) {
    const float reach = kRunSpeed * t;
    return s.x + std::clamp(goal - s.x, -reach, reach);
}

AutoPlayer::SQUAD AutoPlayer::MeasureSquad(const RoadSceneData& data) {
    SQUAD squad;
    squad.to_center = glm::inverse(data.center->Rotation());
    squad.origin = data.center->Position();
    squad.x = data.center_points->LocalPosition().x;
    bool b_any = false;
    for (const TeamMember* m : data.team_members) {
        if (!m->IsActiveState() || m->IsTakeAway()) continue;
        const engine::Vec3 p = squad.to_center * (m->GetNode()->Position() - squad.origin);
        const float side = p.x - squad.x;
        if (!b_any) squad.left = squad.right = side, squad.front = squad.back = p.z;
        squad.left = std::min(squad.left, side);
        squad.right = std::max(squad.right, side);
        squad.front = std::max(squad.front, p.z);
        squad.back = std::min(squad.back, p.z);
        b_any = true;
    }
    squad.left = std::min(squad.left, 0.0f);
    squad.right = std::max(squad.right, 0.0f);
    return squad;
}

// The enemies still fighting, ahead of the squad's last row, placed by the lane of the road
// they stand on (the road bends, and the squad follows it); their motion from the last frame.
void AutoPlayer::GatherThreats(const RoadSceneData& data, const SQUAD& squad) {
    const KeyFrameList::List* course = data.point_frame_list ? &*data.point_frame_list : nullptr;
    if (last_seen_.size() != data.enemies.size()) {   // a new stage: sized once, then reused
        last_seen_.clear();
        for (const Enemy* e : data.enemies) last_seen_.push_back(e->GetNode()->Position());
        threats_.reserve(data.enemies.size());
    }
    threats_.clear();
    const engine::Vec3 center_right = data.center->Right(), center_ahead = data.center->Forward();
    for (std::size_t i = 0; i < data.enemies.size(); ++i) {
        Enemy* e = data.enemies[i];
        const engine::Vec3 world = e->GetNode()->Position();
        const engine::Vec3 moved = world - last_seen_[i];
        last_seen_[i] = world;
        if (e->hit_point <= 0 || (e->enemyAI && !e->enemyAI->IsEnableDamage())) continue;
        engine::Vec3 p = squad.to_center * (world - squad.origin);
        if (p.z < squad.back - 2.0f || p.z > kLookAhead) continue;
        engine::Vec3 right = center_right, ahead = center_ahead;
        if (course) {
            const engine::Vec3 at = CourseAt(*course, world.z, ahead);
            right = glm::normalize(glm::cross(engine::Vec3(0, 1, 0), ahead));
            p.x = glm::dot(world - at, right);
        }
        const engine::Vec3 v(glm::dot(moved, right) / kFrame, 0, glm::dot(moved, ahead) / kFrame);
        threats_.push_back({p, v, glm::length(v) < 0.5f});
    }
}

// What each threat does whatever the offset tried, against the rows it runs past: one before
// the front, the front to the back, one behind.
void AutoPlayer::ForecastThreats(const SQUAD& squad) {
    float rows[kRows];
    for (int k = -1; k <= 5; ++k)
        rows[k + 1] = squad.front + (squad.back - squad.front) * static_cast<float>(k) / 4.0f;
    for (THREAT& t : threats_) {
        if (t.b_standing) {
            t.t_charge = std::max(0.0f, (t.p.z - squad.front - kChargeReach) / kRunSpeed);
            t.dz = std::max(t.p.z - squad.front - kRunSpeed * t.t_charge, 1.0f);
            for (int r = 0; r < kRows; ++r) {
                const float before = std::min(std::max(t.p.z - rows[r], 0.0f), kRunSpeed * t.t_charge);
                t.before_t[r] = before / kRunSpeed;
                t.rest[r] = std::max(t.p.z - rows[r] - before, 0.0f);
            }
        } else {
            t.closing = kRunSpeed - t.v.z;   // closing speed relative to the squad
            for (int r = 0; r < kRows; ++r) {
                t.dt[r] = std::max(t.p.z - rows[r], 0.0f) / t.closing;
                t.ex[r] = t.p.x + t.v.x * t.dt[r];
            }
        }
    }
}

// Will an enemy pass within reach of the squad's width on the way to `goal`? The sooner the
// meeting, the more it weighs: later ones can still be dodged. Costs only add up, so the sum
// stops (infinite) once the offset can no longer win: once it reaches `at_least` or exceeds
// `beyond`.
float AutoPlayer::CostOf(const SQUAD& squad, float goal, float at_least, float beyond) const {
    float cost = 0.01f * std::abs(goal - squad.x) + 0.004f * std::abs(goal);
    for (const THREAT& t : threats_) {
        if (cost >= at_least || cost > beyond) return kOut;
        // Lateral speed and closing speed of the enemy, relative to the squad.
        float vx = t.v.x, closing = t.closing;
        if (t.b_standing) {
            const float dx = SquadXAt(squad, goal, t.t_charge) - t.p.x;
            const float len = std::sqrt(dx * dx + t.dz * t.dz);
            vx = kChargeSpeed * dx / len;
            closing = kRunSpeed + kChargeSpeed * t.dz / len;
        }
        if (closing <= 0.1f) continue;   // running off ahead of the squad
        // While the enemy runs past the squad's rows, how far inside reach plus margin does it
        // come, and how soon is it level with the first?
        float worst = 0, first = -1;
        for (int r = 0; r < kRows; ++r) {
            // When the enemy is level with this row, and where it is then.
            const float dt = t.b_standing ? t.before_t[r] + t.rest[r] / closing : t.dt[r];
            const float ex = t.b_standing ? t.p.x + vx * std::max(dt - t.t_charge, 0.0f) : t.ex[r];
            if (first < 0) first = dt;
            // Members trail their slots by a moment when the squad turns.
            const float sx = SquadXAt(squad, goal, std::max(dt - kLag, 0.0f));
            const float sx_now = SquadXAt(squad, goal, dt);
            const float lo = std::min(sx, sx_now) + squad.left, hi = std::max(sx, sx_now) + squad.right;
            const float gap = std::max({lo - ex, ex - hi, 0.0f});
            worst = std::max(worst, kReach + kMargin - gap);
            if (gap <= 0.0f) break;   // it meets the squad's width: no row comes closer
        }
        if (worst > 0) cost += (1.0f + worst) / (1.0f + 0.6f * std::max(first - 1.0f, 0.0f));
    }
    return cost;
}

// The offset with the least cost among -6 to 6 in steps of a half. The present plan is costed
// first, in full: no other offset that costs more can win, and the first of equal ones still
// does; and it is kept unless another one is clearly better.
float AutoPlayer::ChooseOffset(const SQUAD& squad) const {
    auto goal_of = [](int c) { return -kRoadHalf + 0.5f * static_cast<float>(c); };
    int plan = -1;
    for (int c = 0; c <= kGoals && plan < 0; ++c)
        if (goal_of(c) == target_) plan = c;
    const float current_cost = plan >= 0 ? CostOf(squad, goal_of(plan), kOut, kOut) : 1e30f;
    const float beyond = plan >= 0 ? current_cost : kOut;
    float best_x = target_, best_cost = 1e30f;
    for (int c = 0; c <= kGoals; ++c) {
        const float goal = goal_of(c);
        const float cost = c == plan ? current_cost : CostOf(squad, goal, best_cost, beyond);
        if (cost < best_cost) {
            best_cost = cost;
            best_x = goal;
        }
    }
    if (current_cost < best_cost + kKeepPlan) best_x = target_;
    return best_x;
}
bool AutoPlayer::Poll(std::uint64_t /*frame*/, engine::PointerState& state) {
    const engine::Vec2 origin(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.75f);
    state = engine::PointerState{};
    state.position = origin;
    RoadScene* stage = Stage();
    if (!stage || stage->stateMachine.CurrentState() != static_cast<int>(RoadScene::STATE::RUN)) {
        last_seen_.clear();   // a new stage, new enemies
        return true;
    }

    state.held = true;
    state.touch_count = 1;
    const float target = TargetSteer(*stage);
    if (stage->b_tap && stage->roadSceneData && stage->roadSceneData->center_points) {
        // The press is tracked: lean towards the wanted offset.
        const float delta = target - stage->roadSceneData->center_points->LocalPosition().x;
        if (delta > kDeadBand) state.position.x = stage->tap_start_pos.x + kSteerOffset;
        if (delta < -kDeadBand) state.position.x = stage->tap_start_pos.x - kSteerOffset;
    }
    state.first_touch = state.position;
    return true;
}

}  // namespace autoplay
