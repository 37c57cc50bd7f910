/*
 * Holds what the actors of one stage share and moves the nodes that guide them. InitParam has to
 * run first, since it finds the containers and centre nodes the other methods use; ClearData
 * empties the lists and clears the clones before the next build. In between, UpdateOne steps the
 * actors and eases the camera rig, while UpdateCenter carries the centre along the course.
 * SetupRoadEnd and SetupWin regroup the formation by moving markers rather than members, each
 * marker belonging to the team slot of the same index.
 */
#include "stage/RoadSceneData.h"

#include <cmath>

#include "actors/Enemy.h"
#include "actors/EnemyAI.h"
#include "actors/EnemyAI_Boss.h"
#include "actors/Spear.h"
#include "actors/TeamMember.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"
#include "stage/RoadSceneUtil.h"
#include "engine/math/Trig.h"

namespace {

const KeyFrameList::LerpFunc& DefaultLerp() {
    static const KeyFrameList::LerpFunc fnc = &KeyFrameList::DefaultLerpFunc;
    return fnc;
}

// `v` turned by `degrees` about the world up axis.
engine::Vec3 RotateAboutUp(const engine::Vec3& v, float degrees) {
    return engine::AngleAxis(glm::radians(degrees), engine::Vec3(0.0f, 1.0f, 0.0f)) * v;
}

void SwitchPair(engine::Node* sources, engine::Node* clones) {
    if (sources) sources->SetActive(false);
    if (clones) clones->SetActive(true);
}

}  // namespace

void RoadSceneData::InitParam() {
    engine::Node* self = GetNode();
    roads_sources = self->Find("Roads/Sources");
    roads_clones = self->Find("Roads/Clones");
    member_sources = self->Find("Team/Sources");
    member_clones = self->Find("Team/Clones");
    weapons_sources = self->Find("Weapons/Sources");
    weapons_clones = self->Find("Weapons/Clones");
    enemy_sources = self->Find("Enemy/Sources");
    enemy_clones = self->Find("Enemy/Clones");
    center = self->Find("Center");
    center_points = self->Find("Center/Points");
    center_camera = self->Find("Center/Camera");

    SwitchPair(roads_sources, roads_clones);
    SwitchPair(member_sources, member_clones);
    SwitchPair(enemy_sources, enemy_clones);
    SwitchPair(weapons_sources, weapons_clones);
}

// The lists hold plain pointers to actors under the clone containers, and the boss sits on the
// road's end piece, so all of them are dropped before those nodes are cleared.
void RoadSceneData::ClearData() {
    points.clear();
    point_frame_list.reset();

    team_members.clear();
    team_slots.clear();
    team_slots_tmp.clear();
    enemies.clear();
    weapons.clear();
    enemy_boss = nullptr;

    RoadSceneUtil::ClearChildAll(roads_clones);
    RoadSceneUtil::ClearChildAll(member_clones);
    RoadSceneUtil::ClearChildAll(weapons_clones);
    RoadSceneUtil::ClearChildAll(enemy_clones);
    RoadSceneUtil::ClearChildAll(TeamPoint());

    b_slot_shift = true;
}

void RoadSceneData::UpdateOne() {
    // Index loops: an actor's step never changes the lists, but iterators would not survive
    // it if it did.
    for (std::size_t i = 0; i < team_members.size(); ++i) team_members[i]->UpdateOne();
    for (std::size_t i = 0; i < enemies.size(); ++i) enemies[i]->UpdateOne();
    if (enemy_boss) enemy_boss->UpdateOne();
    for (std::size_t i = 0; i < weapons.size(); ++i) weapons[i]->UpdateOne();

    // Each step closes a fifth of the remaining gap: a sideways shift of 1 leaves 0.8, then 0.64,
    // and about 0.11 after ten steps. Both nodes are children of Center, so their local positions
    // compare directly.
    if (center_camera && center_points) {
        const engine::Vec3 old = center_camera->LocalPosition();
        center_camera->SetLocalPosition(old + 0.2f * (center_points->LocalPosition() - old));
    }
}

void RoadSceneData::UpdateCenter(float t) {
    if (!center || !point_frame_list || point_frame_list->empty()) return;
    const engine::Vec3 p = KeyFrameList::LerpKeyFrame(t, *point_frame_list, DefaultLerp());
    // A point 10 further along the course gives the heading, so the centre turns gradually into a
    // bend.
    const engine::Vec3 q = KeyFrameList::LerpKeyFrame(t + 10.0f, *point_frame_list, DefaultLerp());
    center->SetPosition(p);
    center->LookAt(q, engine::Vec3(0.0f, 1.0f, 0.0f));   // no turn when p and q coincide

    // Done after the centre has moved, because the world position depends on it. Setting the local
    // offset anew each time keeps earlier ground corrections from adding up.
    if (engine::Node* attack = FindCached(attack_point_cache, center_points, "AttackPoint")) {
        attack->SetLocalPosition(engine::Vec3(0.0f, 0.0f, 30.0f));
        attack->SetPosition(RoadSceneUtil::CalcGroundPos(*GetScene(), attack->Position()));
    }
}

// The walk ends as soon as fnc returns false. The size is read again at each turn, so an enemy
// appended by fnc is visited too.
void RoadSceneData::ForEachEnemy(const EnemyPredicate& fnc) {
    for (std::size_t i = 0; i < enemies.size(); ++i)
        if (!fnc(enemies[i])) return;
}

void RoadSceneData::ForEachTeamMember(const TeamMemberPredicate& fnc) {
    for (std::size_t i = 0; i < team_members.size(); ++i)
        if (!fnc(team_members[i])) return;
}

void RoadSceneData::SetupRoadEnd() {
    engine::Node* end = road_end.Get();
    engine::Node* c_node = FindCached(road_end_center_cache, end, "PointCenter");
    engine::Node* p_node = FindCached(road_end_point_cache, end, "PointCenter/Point");
    if (!c_node || !p_node) return;

    int n = 0;
    for (TeamMember* m : team_slots)
        if (m) ++n;

    const engine::Vec3 c = c_node->Position();
    const engine::Vec3 radius = p_node->Position() - c;
    // The step halves as the team doubles, keeping the arc within about +-80 degrees; the
    // largest teams share those 80 degrees evenly between their n / 2 markers per side.
    float a = 30.0f;
    // The outermost marker stays near 80 degrees: 5 members reach 2 * 30 = 60, 11 reach 5 * 15 =
    // 75, 23 reach 11 * 7 = 77, and 24 reach 12 * 80 / 12 = 80.
    if (n >= 24)
        a = 80.0f / static_cast<float>(n / 2);
    else if (n >= 12)
        a = 7.0f;
    else if (n >= 6)
        a = 15.0f;

    // k counts taken slots only, so an empty slot leaves no gap in the arc. The angles alternate
    // around the middle: with five members they are 0, -30, 30, -60 and 60.
    int k = 0;
    for (int i = 0; i < static_cast<int>(team_slots.size()); ++i) {
        if (!team_slots[i]) continue;
        const float s = (k % 2 == 0) ? 1.0f : -1.0f;
        const float angle = a * s * static_cast<float>((k + 1) / 2);
        ++k;
        if (engine::Node* marker = Marker(i)) marker->SetPosition(c + RotateAboutUp(radius, angle));
    }
}

void RoadSceneData::SetupWin() {
    engine::Node* end_center = BossEndCenter();
    if (!end_center) return;

    int n = 0;
    for (TeamMember* m : team_slots)
        if (m) ++n;

    const engine::Vec3 e = end_center->Position();
    float angle = 0.0f;
    for (int i = 0; i < static_cast<int>(team_slots.size()); ++i) {
        if (!team_slots[i]) continue;
        // Markers go round the boss's end centre at a radius of 3. Each step varies by up to 5
        // percent and the variations add up; four members are 85.5 to 94.5 degrees apart. n cannot
        // be 0 here, since empty slots are skipped.
        angle += (360.0f / static_cast<float>(n)) * engine::Random::Range(0.95f, 1.05f);
        const engine::Vec3 v = RotateAboutUp(engine::Vec3(0.0f, 0.0f, 3.0f), angle);
        if (engine::Node* marker = Marker(i)) marker->SetPosition(engine::Vec3(e.x + v.x, v.y, e.z + v.z));
    }
}

engine::Vec3 RoadSceneData::GetCenterPointPos() const {
    return center_points ? center_points->LocalPosition() : engine::Vec3(0.0f);
}

void RoadSceneData::SetCenterPointPos(const engine::Vec3& pos) {
    if (center_points) center_points->SetLocalPosition(pos);
}

// A kept node is reused only while it still exists and base and path are unchanged. A failed
// search leaves the handle empty, so the next call searches again and can find a node created
// since.
engine::Node* RoadSceneData::FindCached(NODE_CACHE& cache, engine::Node* base, std::string_view path) {
    if (!base) return nullptr;
    engine::Node* node = cache.node.Get();
    if (node && cache.base.Get() == base && cache.path == path) return node;
    node = base->Find(path);
    cache.base = base;
    cache.path.assign(path);
    cache.node = node;
    return node;
}

engine::Node* RoadSceneData::TeamPoint() { return FindCached(team_point_cache, center_points, "TeamPoint"); }

// An index without a marker gives null, which callers have to check.
engine::Node* RoadSceneData::Marker(int idx) {
    engine::Node* team_point = TeamPoint();
    if (!team_point || idx < 0 || idx >= team_point->ChildCount()) return nullptr;
    return team_point->Child(idx);
}

engine::Node* RoadSceneData::BossEndCenter() const {
    if (!enemy_boss || !enemy_boss->enemyAI) return nullptr;
    const auto* boss = dynamic_cast<const EnemyAI_Boss*>(enemy_boss->enemyAI.get());
    return boss ? boss->end_center : nullptr;
}
