#pragma once
// The stage's shared state: the template and clone containers, the course and its key frames,
// the actor lists, the boss, the formation slots and the camera choice. Once per logic step it
// steps every actor in a fixed order; it also places the course centre, keeps the formation
// packed, wakes and enlists waiting allies, and blends the active camera between pose nodes.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/KeyFrameList.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
}  // namespace engine

class RoadScene;
class TeamMember;
class Enemy;
class Spear;

class RoadSceneData : public engine::Cloneable<RoadSceneData> {
public:
    using EnemyPredicate = std::function<bool(Enemy*)>;
    using TeamMemberPredicate = std::function<bool(TeamMember*)>;

    engine::Handle<RoadScene> roadScene;   // set by the controller

    engine::Node* enemy_sources = nullptr;    // "Enemy/Sources" (inactive templates)
    engine::Node* enemy_clones = nullptr;     // "Enemy/Clones"
    engine::Node* roads_sources = nullptr;    // "Roads/Sources"
    engine::Node* roads_clones = nullptr;     // "Roads/Clones"
    // The placed first and last course pieces. They are destroyed with the course by ClearData
    // but only set again by the next build, hence handles.
    engine::Handle<engine::Node> road_start;
    engine::Handle<engine::Node> road_end;
    engine::Node* member_sources = nullptr;   // "Team/Sources"
    engine::Node* member_clones = nullptr;    // "Team/Clones"
    engine::Node* weapons_sources = nullptr;  // "Weapons/Sources"
    engine::Node* weapons_clones = nullptr;   // "Weapons/Clones"
    engine::Node* center = nullptr;           // "Center": moved and turned along the course
    engine::Node* center_points = nullptr;    // "Center/Points": shifted sideways by steering
    engine::Node* center_camera = nullptr;    // "Center/Camera": rig easing after center_points

    std::vector<engine::Vec3> points;                        // course points, world space
    std::optional<KeyFrameList::List> point_frame_list;      // none between stages
    std::vector<Enemy*> enemies;                             // ordinary enemies only
    Enemy* enemy_boss = nullptr;
    std::vector<TeamMember*> team_members;                   // runners and waiting allies
    std::vector<TeamMember*> team_slots;                     // one entry per formation marker
    std::vector<TeamMember*> team_slots_tmp;                 // scratch while packing
    std::vector<Spear*> weapons;                             // five per member
    bool b_slot_shift = true;
    static constexpr float road_width = 6.0f;                // half-width of the road

    std::string main_camera_path = "Camera/t/r/Main Camera";
    std::array<std::string, 3> main_camera_path_src = {"Camera/t/r/Main Camera", "Camera/t/r/Main Camera2",
                                                       "Camera/t/r/Main Camera3"};
    std::int32_t camera_index = 0;

    // Read-only: the number of selectable main cameras; writing does nothing.
    int main_camera_num() const { return static_cast<int>(main_camera_path_src.size()); }
    void main_camera_num(int /*ignored*/) {}

    // ---- lifecycle
    void InitParam();
    void ClearData();
    void UpdateOne();

    // ---- course centre and actor walks
    void UpdateCenter(float t);
    void ForEachEnemy(const EnemyPredicate& fnc);
    void ForEachTeamMember(const TeamMemberPredicate& fnc);
    void SetupRoadEnd();
    void SetupWin();
    engine::Vec3 GetCenterPointPos() const;
    void SetCenterPointPos(const engine::Vec3& pos);

    // ---- formation
    int GetFreeSlotIndex() const;
    void SetPoint(TeamMember* teamMember, int point_idx, bool b_set_pos);
    void UpdateTeamMembers(float t);

    // ---- cameras
    void CheckMainCamera();
    void SetStartCamera(float t);
    void ResetCamera();
    void SetBossCamera(int index, float t);

private:
    // A node found by path below a base node, kept until the base, the path or the node changes.
    struct NODE_CACHE {
        engine::Handle<engine::Node> base;
        std::string path;
        engine::Handle<engine::Node> node;
    };
    static engine::Node* FindCached(NODE_CACHE& cache, engine::Node* base, std::string_view path);
    engine::Node* TeamPoint();
    engine::Node* Marker(int idx);
    engine::Node* BossEndCenter() const;
    void BlendActiveCamera(engine::Node* from, engine::Node* to, float t);

    NODE_CACHE team_point_cache;
    NODE_CACHE attack_point_cache;
    NODE_CACHE start_camera_cache;
    NODE_CACHE main_camera_cache;
    NODE_CACHE active_camera_cache;
    NODE_CACHE boss_camera0_cache;
    NODE_CACHE boss_camera1_cache;
    NODE_CACHE win_camera_cache;
    NODE_CACHE road_end_center_cache;
    NODE_CACHE road_end_point_cache;
};
