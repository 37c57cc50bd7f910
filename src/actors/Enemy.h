#pragma once
// An enemy on the course, the boss included: hit points and their 3D number, spear hits taken
// through the collider relays below "collision", the switch-off while far from the camera and
// the drop onto the ground. What it decides lives in its behaviour (EnemyAI). The enemy takes
// no engine phases: the stage calls UpdateOne and CheckAction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {
class Node;
class TextMesh3D;
}  // namespace engine

class EnemyAI;
class TeamMember;
class MemberBox;

class Enemy : public engine::Cloneable<Enemy> {
public:
    Enemy();
    // A copy starts without a behaviour and without cached nodes: both belong to the original.
    Enemy(const Enemy& other);
    ~Enemy() override;

    std::unique_ptr<EnemyAI> enemyAI;   // set before InitParam, owned for the enemy's life
    std::int32_t hit_point = 4;
    std::int32_t hit_point_cnt = -1;    // steps until the number hides; <= 0: no countdown
    std::string debug_text;             // the behaviour's current state name, for inspection
    float point_distance = 0.0f;        // course distance at which the enemy was placed

    static constexpr float far_limit = 35.0f;

    void InitParam();
    void UpdateOne();
    // The box is of team_members; the stage shares one between all its enemies.
    void CheckAction(const std::vector<TeamMember*>& team_members, const MemberBox& member_box);
    void CheckAction(const std::vector<TeamMember*>& team_members);
    bool OnHit(const std::string& cmd);
    void WriteHitPoint();
    void UpdateHeight(float offset_y);

    bool IsFar() const { return b_far; }

private:
    engine::Node* Srt();
    engine::TextMesh3D* NumberText();

    bool b_far = false;
    // Looked up on first need below the enemy's own node; reset on copy.
    engine::Node* srt = nullptr;
    engine::Node* number_node = nullptr;
};
